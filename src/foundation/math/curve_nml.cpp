/*
 * Converts a curve to and from its tag. Reading empties the curve, takes the number of knots from
 * the head of the list, allocates them and then fills them in place; writing puts out the count
 * and the knots in the same order. A knot is one string of numbers separated by colons, short for
 * a linear knot and long for other types.
 */
#include "foundation/math/curve.h"

#include "foundation/nml/fields.h"
#include "foundation/system/log.h"

#include <algorithm>

namespace {

using Behavior = nCurve::Behavior;
using Type = nCurvePoint::Type;

constexpr ntNamedValue<Behavior> behavior_names[] = {
    {"Reset", Behavior::Reset},         {"Constant", Behavior::Constant},         {"Repeat", Behavior::Repeat},
    {"Oscillate", Behavior::Oscillate}, {"OffsetRepeat", Behavior::OffsetRepeat},
};

/// Files number the types in an order of their own.
constexpr Type type_by_code[] = {Type::None,    Type::Linear,          Type::Bezier1D, Type::Bezier,
                                 Type::Hermite, Type::KochanekBartels, Type::Step};

Type TypeOfCode(int code)
{
    // An unknown code gives None, so the segment ending at that knot evaluates to 0 between its
    // ends.
    return code >= 0 && code < std::ssize(type_by_code) ? type_by_code[code] : Type::None;
}

int CodeOfType(Type type)
{
    // The code is the position in the table: Bezier has the value 5 but is written as 3, which
    // `TypeOfCode` turns back into Bezier.
    return static_cast<int>(std::find(std::begin(type_by_code), std::end(type_by_code), type) - type_by_code);
}

/// Steps through numbers separated by ':'.
class NumberList {
public:
    // Only pointers into the text are kept, so the text must outlive the list.
    explicit NumberList(const char* text) : next(text) {}

    float Float(float if_missing) { return Advance() ? nString::atof(begin, end) : if_missing; }
    int Int(int if_missing) { return Advance() ? nString::atoi(begin, end) : if_missing; }

private:
    bool Advance()
    {
        // A null `next` marks the end of the list. After a trailing ':' it points at the
        // terminator instead, so one more, empty piece is delivered before the defaults apply.
        if (!next)
            return false;
        begin = end = next;
        while (*end && *end != ':')
            ++end;
        next = *end ? end + 1 : nullptr;
        return true;
    }

    const char* next;
    const char* begin = nullptr;
    const char* end = nullptr;
};

nCurvePoint ParseKnot(NumberList numbers)
{
    // Initialisers in braces are evaluated from left to right, so the time is read before the
    // value. The type stays Linear, which is what the short form stands for.
    return {.time = numbers.Float(0), .value = numbers.Float(0)};
}

nCurvePoint ParseExtendedKnot(NumberList numbers)
{
    // Numbers absent from the end of a short string become -1 rather than the 0 of a default knot.
    // An absent type code gives None.
    constexpr float missing = -1;

    nCurvePoint knot;
    knot.time = numbers.Float(missing);
    knot.type = TypeOfCode(numbers.Int(0));
    // The order of these fields must match the format string in `WriteKnot`, where the type code
    // comes second, after the time.
    for (float* field : {&knot.value, &knot.tension, &knot.continuity, &knot.bias, &knot.in_time, &knot.in_value,
                         &knot.out_time, &knot.out_value})
        *field = numbers.Float(missing);
    return knot;
}

void WriteKnot(nMetaWriter& list, const nCurvePoint& knot)
{
    // The short form carries time and value alone, so the other fields of a linear knot come back
    // as defaults. Times are rounded to three decimals: 1.23456 is written as 1.235.
    if (knot.type == Type::Linear) {
        list.Write("Knot", nString::Format("%.3f:%.6f", knot.time, knot.value));
        return;
    }
    list.Write("KnotEx", nString::Format("%.3f:%d:%.6f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:", knot.time,
                                         CodeOfType(knot.type), knot.value, knot.tension, knot.continuity, knot.bias,
                                         knot.in_time, knot.in_value, knot.out_time, knot.out_value));
}

/// Fills `knots` from the rest of the list; false when it has too few.
bool ReadKnots(const nMetaFile& file, const nMetaTag& list, nMetaPool& pool, std::span<nCurvePoint> knots)
{
    // Tags with another name or without text are skipped and fill no knot, so they can leave the
    // list short. A surplus knot only logs an error and ends the loop: with a count of 2 and three
    // knots, the first two are kept and the result is true.
    size_t filled = 0;
    while (const nMetaTag* child = list.Pool(pool, &file)) {
        const bool extended = child->name == "KnotEx";
        if (!extended && child->name != "Knot") {
            LOG_WARNING << "Unsupported knot tag '" << child->name << "'.";
        } else if (filled == knots.size()) {
            if (extended)
                LOG_ERROR << "Too many knot in <Knot>, " << filled << " specified.";
            else
                LOG_ERROR << "Too many knot in <Curve>, " << filled << " expected.";
            break;
        } else if (const char* text = child->GetString()) {
            knots[filled++] = extended ? ParseExtendedKnot(NumberList(text)) : ParseKnot(NumberList(text));
        } else {
            LOG_WARNING << "Invalid " << (extended ? "extended " : "") << "knot tag while parsing curve.";
        }
    }
    return filled == knots.size();
}

bool ReadKnotList(const nMetaFile& file, const nMetaTag& list, nCurve& curve)
{
    nMetaPool pool;
    const nMetaTag* header = list.Pool(pool, &file);
    if (!header || header->name != "Count")
        return false;

    const int count = header->GetInt();
    // This stops a wrong count from allocating far more knots than the list could fill. `Count` is
    // a child too, so with two knots a count of 3 passes here and fails in `ReadKnots`.
    if (count < 0 || count > list.GetChildren().GetCount())
        return false;
    curve.AllocatePoint(count);
    return ReadKnots(file, list, pool, curve.GetPoints());
}

} // namespace

bool nCurve::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "Curve")
        return false;

    Empty();
    // Stays true when the tag has no list of knots, which makes an empty curve a valid result.
    bool knots_sound = true;
    ReadFields(
        file, tag,
        {
            {"Knot", [&](const nMetaTag& list) { knots_sound = knots_sound && ReadKnotList(file, list, *this); }},
            {"PreBehavior", Named(pre_behavior, behavior_names, "pre-behavior")},
            {"PostBehavior", Named(post_behavior, behavior_names, "post-behavior")},
        });
    // A list that failed midway may have filled some knots already; they are dropped.
    if (!knots_sound)
        Empty();
    return knots_sound;
}

std::unique_ptr<nMetaTag> nCurve::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Curve");
    nMetaWriter list = out.List("Knot");
    list.Write("Count", points.size());
    for (const nCurvePoint& knot : points)
        WriteKnot(list, knot);

    // A new curve starts with Constant on both sides, so only other behaviours are written.
    if (pre_behavior != Behavior::Constant)
        out.WriteNamed("PreBehavior", pre_behavior, behavior_names);
    if (post_behavior != Behavior::Constant)
        out.WriteNamed("PostBehavior", post_behavior, behavior_names);
    return out.Finish();
}
