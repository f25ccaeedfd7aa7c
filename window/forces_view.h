// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QWheelEvent>
#include <QWidget>
#include <functional>

#include "drawing/Unit1_drawing.h"
#include "model/solved_chain.h"
#include "model/store.h"

// The forces view: a panel of the main window beside the results panel, showing the true
// equilibrium of the chain the window shows, its force polygon and its member forces and
// reactions.
namespace Unit1 {

class TFitting;
class TPaintBox;

class TForcesView : public QWidget {
  public:
    /// A panel of owner laid out and zoomed by fitting, hidden until asked for; shown, it widens
    /// the window by itself, and hidden narrows it again.
    TForcesView(QWidget *owner, TFitting &fitting);

    /// Shows the true equilibrium of chain beside the step solver's answer.
    void showChain(const calc_unit::TSolvedChain &chain);
    /// Draws over chain's diagram what shown asks for: the catenary of the chain's length, then
    /// the true shape. picture is the diagram's view of chain.
    void drawOverDiagram(TCanvas &canvas, const TChainPicture &picture,
                         const calc_unit::TSolvedChain &chain,
                         const calc_unit::TShown &shown) const;
    /// Scrolls the table by event, a wheel turned over the widget over; false, and nothing done,
    /// where over is neither the view nor in it.
    bool wheel(const QObject *over, const QWheelEvent &event);
    /// The force polygon as the view shows it, at the screen's resolution.
    const QImage &polygonPicture() const { return polygon_; }

    /// Shows the force polygon.
    TPaintBox *polygonBox;
    /// What happens to a chain that does not simply hang; hidden when it hangs.
    QLabel *sentence;
    /// Member forces, H, V1, V2, the total load, what the shape answers and the step solver's
    /// comparison.
    QLabel *table;
    /// Holds the table, which can be longer than the room the view has for it.
    QScrollArea *tableArea;
    /// Ticked, the true shape goes on the diagram, with its legend.
    QCheckBox *trueShapeCheck;
    /// Ticked, the catenary as long as the chain between the same supports goes on the diagram.
    QCheckBox *catenaryCheck;
    /// Runs when a check box of what goes over the diagram changes.
    std::function<void()> OnOverDiagramChanged;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    TFitting &fitting_;
    QImage polygon_;
    /// The fonts of the polygon's texts, kept from one picture to the next.
    TFontCache fonts_;

    /// Names control by its row of the layout and has fitting lay it out.
    void place(QWidget *control, const char *name);
    /// A check box of what goes over the diagram, captioned, hinted and placed by its row.
    QCheckBox *check(const char *name);
};

}  // namespace Unit1
