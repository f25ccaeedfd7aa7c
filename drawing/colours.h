#pragma once

#include <QColor>

// The colours of the pictures, named once.
namespace Unit1::colours {

inline const QColor black{0, 0, 0};
inline const QColor white{255, 255, 255};
inline const QColor red{255, 0, 0};
inline const QColor blue{0, 0, 255};
inline const QColor silver{192, 192, 192};
inline const QColor gray{128, 128, 128};
/// Grid lines bounding the 48-pixel squares.
inline const QColor majorGrid{144, 144, 255};
/// Grid lines half-way between the major ones.
inline const QColor minorGrid{192, 192, 255};

}  // namespace Unit1::colours
