// SPDX-License-Identifier: GPL-3.0-or-later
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
inline const QColor fuchsia{255, 0, 255};
inline const QColor navy{0, 0, 128};
inline const QColor green{0, 128, 0};
/// The light side of the frames around the two paint boxes.
inline const QColor frameLightGrey{160, 160, 160};
/// Background of the selected value box.
inline const QColor selectedColour{255, 255, 192};
/// Texts that stand back from the black ones, as dark as reads on white: a contrast of 4.5:1 or
/// more.
inline const QColor quietText{112, 112, 112};
/// Force polygon rays of members in tension and in compression.
inline const QColor tension{0, 70, 200};
inline const QColor compression{200, 30, 30};
/// The true equilibrium drawn over the diagram.
inline const QColor trueShape{0, 160, 0};
/// The catenary drawn over the diagram for comparison.
inline const QColor catenary{230, 120, 0};
/// A shape kept to compare with, under the live chain.
inline const QColor kept{128, 128, 128};
/// Grid lines bounding the 48-pixel squares.
inline const QColor majorGrid{144, 144, 255};
/// Grid lines half-way between the major ones.
inline const QColor minorGrid{192, 192, 255};

}  // namespace Unit1::colours
