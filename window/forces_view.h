#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "calc_unit.h"
#include "statics.h"

// The forces view: a window of its own beside the main window, showing the true equilibrium of
// the chain the main window shows, its force polygon and its member forces and reactions.
namespace Unit1 {

/// The force polygon of the view, painted at the widget's size and resolution.
class TPolygonBox : public QWidget {
  public:
    /// Shows the polygon of equilibrium (of chain's inputs); parent keeps both alive.
    TPolygonBox(QWidget *parent, const calc_unit::TChain &chain,
                const calc_unit::TEquilibrium &equilibrium);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    const calc_unit::TChain &chain_;
    const calc_unit::TEquilibrium &equilibrium_;
};

class TForcesView : public QWidget {
  public:
    /// A window of its own that lives and dies with owner.
    explicit TForcesView(QWidget *owner);

    /// Shows chain (the step solver's answer) beside its true equilibrium eq.
    void showChain(const calc_unit::TChain &chain, const calc_unit::TEquilibrium &eq);
    /// The true shape is to be drawn over the diagram.
    bool trueShapeOnDiagram() const;

    TPolygonBox *polygonBox;
    /// What happens to a chain that does not simply hang; hidden when it hangs.
    QLabel *sentence;
    /// Member forces, H, V1, V2, the total load and the step solver's comparison.
    QLabel *table;
    QCheckBox *trueShapeCheck;
    /// Runs when the check box changes.
    std::function<void()> OnTrueShapeChanged;

  private:
    calc_unit::TChain chain_;
    calc_unit::TEquilibrium equilibrium_;
};

}  // namespace Unit1
