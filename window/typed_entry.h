#pragma once

#include <QString>
#include <optional>

#include "stepping.h"

// A value typed into the selected box: the characters so far, until Enter applies them or any
// other command ends the edit unapplied.
namespace Unit1 {

class TTypedEntry {
  public:
    /// Most characters an edit holds.
    static constexpr int maxLength = 8;
    /// Most decimals a typed value has: the boxes show three.
    static constexpr int maxDecimals = 3;

    /// An edit is open.
    bool active() const { return field_.has_value(); }
    /// The box being typed into; meaningful only while active.
    calc_unit::TField field() const { return field_.value_or(calc_unit::TField::base); }
    /// The characters typed so far, with '.' as the decimal point.
    const QString &text() const { return text_; }

    /// The characters that start or extend an edit: the digits, '.' and ','.
    static bool isEntryChar(QChar c);
    /// Opens an edit of field with the entry character c.
    void start(calc_unit::TField field, QChar c);
    /// Appends the entry character c where the number stays one: one decimal point, at most
    /// maxDecimals decimals and maxLength characters. False when c is not taken.
    bool add(QChar c);
    /// Deletes the last character; an edit left empty ends.
    void backspace();
    /// Ends the edit.
    void end();
    /// The number typed; nothing for a text that is none (a lone point).
    std::optional<double> value() const;

  private:
    std::optional<calc_unit::TField> field_;
    QString text_;
};

}  // namespace Unit1
