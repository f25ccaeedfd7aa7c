#include "stepping.h"

#include <algorithm>
#include <cmath>

#include "format.h"

namespace calc_unit {

namespace {

/// The finest step: a value given whole meets the bounds that steps of this size keep.
constexpr double finest = deltas[1];
/// Relative slack of the sum bounds, in favour of the chain.
constexpr long double sumSlack = 1e-9L;

/// What a box holds.
enum class TKind { base, delta, length, load };

/// How each input moves a value: base and step, and lengths and loads.
struct TStepRule {
    TStepInput input;
    int baseAndStep;
    int lengthOrLoad;
};
constexpr TStepRule stepRules[] = {
    {TStepInput::arrowUp, +1, -1},
    {TStepInput::arrowDown, -1, +1},
    {TStepInput::wheelAway, -1, -1},
    {TStepInput::wheelTowards, +1, +1},
};

TKind kindOf(TField field) {
    if (field == TField::base) return TKind::base;
    if (field == TField::delta) return TKind::delta;
    return field < TField::load1 ? TKind::length : TKind::load;
}

/// The segment of a length box, or the joint of a load box, from 1.
int numberOf(TField field) {
    const auto first = kindOf(field) == TKind::length ? TField::line1 : TField::load1;
    return static_cast<int>(field) - static_cast<int>(first) + 1;
}

/// The value of field in chain; the step box has none there.
double valueOf(const TChain &chain, TField field) {
    switch (kindOf(field)) {
        case TKind::base:
            return chain.base;
        case TKind::length:
            return chain.lineLen[numberOf(field)];
        case TKind::load:
            return chain.loads[numberOf(field)];
        case TKind::delta:
            break;
    }
    return 0;
}

std::string text(long double value) {
    return formatFloat("#0.###", static_cast<double>(value));
}

/// value >= bound, allowing the slack.
bool atLeast(long double value, long double bound) {
    return value >= bound - sumSlack * std::fabs(bound);
}

/// value < bound, allowing the slack.
bool below(long double value, long double bound) {
    return value < bound + sumSlack * std::fabs(bound);
}

std::string whileBase(long double base) {
    return " while the base is " + text(base);
}

std::string whileLengths(long double sum) {
    return " while the lengths add up to " + text(sum);
}

using TReason = std::optional<std::string>;

/// The bounds of a value by itself.
TReason ownRefusal(TField field, double value) {
    if (!std::isfinite(value)) return "a finite number";
    switch (kindOf(field)) {
        case TKind::base:
            if (scaleIndex(value) == 0) return "at most " + text(maxBase);
            break;
        case TKind::delta:
            if (!deltaIndexOf(value)) {
                std::string list;
                for (std::uint8_t i = 1; i <= stepCount; ++i)
                    list += (i == 1 ? "" : ", ") + text(deltas[i]);
                return "one of " + list;
            }
            break;
        case TKind::length:
            if (value < finest) return "at least " + text(finest);
            break;
        case TKind::load:
            if (!loadDownAllowed(value, finest)) return "at least " + text(finest);
            if (!loadUpAllowed(value)) return "at most " + text(maxLoad);
            break;
    }
    return {};
}

/// What stepping checks on a value that moves from where it stands in chain.
TReason movingRefusal(const TChain &chain, TField field, double value) {
    const double now = valueOf(chain, field);
    const long double sum = lineSum(chain);
    switch (kindOf(field)) {
        case TKind::base:
            if (value > now && !baseUpAllowed(chain, value, finest))
                return "less than " + text(sum - 2.0L * finest) + whileLengths(sum);
            if (value < now && !baseDownAllowed(chain, value))
                return "more than " + text(baseDownShare * sum) + whileLengths(sum);
            break;
        case TKind::length:
            if (value > now && !(value < chain.base))
                return "less than " + text(chain.base) + whileBase(chain.base);
            if (value < now && !(value >= chain.scale))
                return "at least " + text(chain.scale) + " while the scale is " + text(chain.scale);
            break;
        case TKind::delta:
        case TKind::load:
            break;
    }
    return {};
}

/// The bounds between the lengths' sum and the base that every chain stepping reaches meets.
TReason sumRefusal(const TChain &chain, TField field, double value) {
    const long double sum = lineSum(chain);
    const long double base = chain.base;
    switch (kindOf(field)) {
        case TKind::base: {
            if (!atLeast(sum, value + static_cast<long double>(finest)))
                return "at most " + text(sum - finest) + whileLengths(sum);
            if (!below(sum, lineUpBases * value))
                return "more than " + text(sum / lineUpBases) + whileLengths(sum);
            break;
        }
        case TKind::length: {
            if (numberOf(field) > chain.lineCount) break;
            const long double others = sum - valueOf(chain, field);
            const auto context = [base, others] {
                return whileBase(base) + " and the other lengths add up to " + text(others);
            };
            if (!atLeast(others + value, base + finest))
                return "at least " + text(base + finest - others) + context();
            if (!below(others + value, lineUpBases * base))
                return "less than " + text(lineUpBases * base - others) + context();
            break;
        }
        case TKind::delta:
        case TKind::load:
            break;
    }
    return {};
}

std::optional<std::string> named(const TChain &chain, TField field, TReason reason) {
    if (!reason) return {};
    return fieldName(field, chain.loadsMode) + ": " + *reason;
}

}  // namespace

int stepDirection(TField field, TStepInput input) {
    const TStepRule *rule = std::begin(stepRules);
    while (rule->input != input) ++rule;
    return field < TField::line1 ? rule->baseAndStep : rule->lengthOrLoad;
}

std::optional<TStepped> stepField(const TChain &chain, std::uint8_t deltaIndex, TField field,
                                  TStepInput input) {
    if (deltaIndex < 1 || deltaIndex > stepCount) return {};
    const int direction = stepDirection(field, input);
    const bool up = direction > 0;
    const double step = deltas[deltaIndex];
    TStepped next{chain, deltaIndex};
    switch (kindOf(field)) {
        case TKind::delta: {
            const int index = deltaIndex + direction;
            if (index < 1 || index > stepCount) return {};
            next.deltaIndex = static_cast<std::uint8_t>(index);
            return next;
        }
        case TKind::base: {
            const double base = stepped(chain.base, step, direction);
            if (!(up ? baseUpAllowed(chain, base, step) : baseDownAllowed(chain, base))) return {};
            setBase(next.chain, base);
            return next;
        }
        case TKind::length: {
            double &length = next.chain.lineLen[numberOf(field)];
            const double newLength = stepped(length, step, direction);
            if (!(up ? lineUpAllowed(chain, newLength, step)
                     : lineDownAllowed(chain, newLength, step)))
                return {};
            length = newLength;
            return next;
        }
        case TKind::load: {
            double &load = next.chain.loads[numberOf(field)];
            const double newLoad = stepped(load, step, direction);
            if (!(up ? loadUpAllowed(newLoad) : loadDownAllowed(newLoad, step))) return {};
            load = newLoad;
            return next;
        }
    }
    return {};
}

TChain withValue(TChain chain, TField field, double value) {
    switch (kindOf(field)) {
        case TKind::base:
            setBase(chain, value);
            break;
        case TKind::length:
            chain.lineLen[numberOf(field)] = value;
            break;
        case TKind::load:
            chain.loads[numberOf(field)] = value;
            break;
        case TKind::delta:
            break;
    }
    return chain;
}

std::string fieldName(TField field, bool loadsMode) {
    switch (kindOf(field)) {
        case TKind::base:
            return "base";
        case TKind::delta:
            return "delta";
        case TKind::length:
            return (loadsMode ? "line-" : "bar-") + std::to_string(numberOf(field));
        case TKind::load:
            return "load-" + std::to_string(numberOf(field));
    }
    return {};
}

std::optional<std::uint8_t> deltaIndexOf(double value) {
    for (std::uint8_t i = 1; i <= stepCount; ++i)
        if (deltas[i] == value) return i;
    return std::nullopt;
}

std::optional<std::string> valueRefusal(const TChain &chain, TField field, double value) {
    if (TReason reason = ownRefusal(field, value)) return named(chain, field, reason);
    if (TReason reason = movingRefusal(chain, field, value)) return named(chain, field, reason);
    return named(chain, field, sumRefusal(chain, field, value));
}

// Every value's own bounds come before the bounds between values, so that a length that is no
// number is named as such and not as a base that its sum cannot hold.
std::optional<std::string> chainRefusal(const TChain &chain) {
    if (chain.lineCount != 3 && chain.lineCount != 4) return "segments: 3 or 4";
    std::array<TField, fieldCount> used{};
    std::size_t count = 0;
    used[count++] = TField::base;
    for (int k = 1; k <= chain.lineCount; ++k)
        used[count++] = static_cast<TField>(static_cast<int>(TField::line1) + k - 1);
    for (int k = 1; chain.loadsMode && k < chain.lineCount; ++k)
        used[count++] = static_cast<TField>(static_cast<int>(TField::load1) + k - 1);
    for (std::size_t i = 0; i < count; ++i)
        if (TReason reason = ownRefusal(used[i], valueOf(chain, used[i])))
            return named(chain, used[i], reason);
    for (std::size_t i = 0; i < count; ++i)
        if (TReason reason = valueRefusal(chain, used[i], valueOf(chain, used[i]))) return reason;
    return {};
}

}  // namespace calc_unit
