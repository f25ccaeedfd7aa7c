#pragma once

#include <QString>
#include <cstdint>
#include <optional>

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
    bool active() const { return box_.has_value(); }
    /// The box being typed into, 1..9; meaningful only while active.
    std::uint8_t box() const { return box_.value_or(1); }
    /// The characters typed so far, with '.' as the decimal point.
    const QString &text() const { return text_; }

    /// The characters that start or extend an edit: the digits, '.' and ','.
    static bool isEntryChar(QChar c);
    /// Opens an edit of box with the entry character c.
    void start(std::uint8_t box, QChar c);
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
    std::optional<std::uint8_t> box_;
    QString text_;
};

}  // namespace Unit1
