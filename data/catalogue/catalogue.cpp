/*
 * Computes a catalogue from source records in a fixed chain of steps, each resting on what the
 * ones before it have stored. Areas and units are indexed first, definitions are then attached to
 * units by name, and each defined unit is resolved recursively into a term in the SI unit of its
 * quantity. Measured units stay symbolic in those terms, while the range each may lie in is kept
 * apart and narrowed by further figures. Factors are then quotients of two terms, so ranges come
 * into play just where a measured value or pi is left over. The first inconsistency ends the run
 * with an exception that names its place in the source.
 */
#include "data/catalogue/catalogue.h"

#include "data/catalogue/exact.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace kemto::data::catalogue {

namespace {

// Puts the place before the message, so callers pass the record at fault and leave its location
// out of the text.
[[noreturn]] void fail(const SourcePlace& at, const std::string& what)
{
    throw ECatalogueError(at.describe() + ": " + what);
}

// Marks a unit without a quantity, as one that appears in angle records alone; 0 would not do,
// being a valid index.
constexpr size_t none = static_cast<size_t>(-1);

// The numbers a figure stands for: those that round to it.
Range rangeOfFigure(const Figure& f) { return roundingCell(f.value, f.digits); }

// One significant digit is asked for, and it must be 1. 1000 and 1/100 both pass, since the power
// itself is not looked at; 20 gives "2" and fails. 1 passes as well, so checkMultiples has to rule
// it out separately.
bool isPowerOfTen(const mpq_class& q)
{
    const std::optional<FactorText> t = terminatingText(q, 1);
    return t && t->text == "1";
}

struct UnitState {
    // Points into the source handed to Builder, as def does, so that source must outlive the
    // builder.
    const UnitSource* src = nullptr;
    // Null for a unit without a definition; readAngles lets such a unit through if an angle record
    // names it.
    const DefinitionSource* def = nullptr;
    size_t quantity = none; // index of the SI unit of its quantity
    Term term;              // value in that SI unit, and dimension
    bool resolved = false;
    // Set while the unit's definition is being worked out further up the call stack; meeting it
    // again then means a circle.
    bool resolving = false;
};

// A value known only to lie in a range: the measured unit that brought it
// in, and every figure that narrowed it.
struct Measurement {
    // Index in units_ of the measured unit, kept so that a disagreement can be reported by its
    // name.
    size_t unit = 0;
    Range range;
    std::vector<std::string> figures; // "'unit' (figure)"
};

// Holds the state shared by the steps of one computation. Positions in units_ serve as the
// identity of a unit throughout, so nothing may be added, removed or reordered there once
// readUnits has finished.
class Builder {
public:
    explicit Builder(const CatalogueSource& src) : src_(src) {}

    // The order matters: names must be indexed before definitions and angles look them up, terms
    // must exist before figures can narrow them, and the ranges must be final before makeFactors
    // reads digits from them. The result is moved out at the end, so a builder is good for one
    // run.
    Catalogue run()
    {
        readGroupsAndAreas();
        readUnits();
        readDefinitions();
        readAngles();
        for (size_t i = 0; i < units_.size(); ++i)
            if (units_[i].def)
                resolve(i);
        narrowByFigures();
        checkMultiples();
        makeFactors();
        // A member is not moved implicitly on return; without std::move the whole catalogue would
        // be copied.
        return std::move(out_);
    }

private:
    // Groups are read first because each area copies its group's name into its record. What
    // outlives this step is areaGroup_, used to check the units' areas and to fill in their group.
    void readGroupsAndAreas()
    {
        std::map<int, std::string> groups;
        for (const GroupSource& g : src_.groups)
            if (!groups.emplace(g.number, g.name).second)
                fail(g.place, "subject group " + std::to_string(g.number) + " is listed twice");
        for (const AreaSource& a : src_.areas) {
            auto g = groups.find(a.group);
            if (g == groups.end())
                fail(a.place, "area " + a.code + " names subject group " + std::to_string(a.group)
                                  + ", which groups.tsv does not list");
            if (areaGroup_.count(a.code))
                fail(a.place, "area code " + a.code + " is listed twice");
            areaGroup_[a.code] = a.group;
            out_.areas.push_back(AreaRecord{a.code, a.description, a.group, g->second});
        }
    }

    void readUnits()
    {
        std::map<long, const UnitSource*> codes;
        for (const UnitSource& u : src_.units) {
            // A failed emplace leaves the earlier entry in place, so the lookup in the message
            // finds the unit that took the code first.
            if (!codes.emplace(u.code, &u).second)
                fail(u.place, "unit code " + std::to_string(u.code) + " is used by " + codes[u.code]->place.describe()
                                  + " already");
            if (byName_.count(u.longName))
                fail(u.place, "the long name '" + u.longName + "' is used by "
                                  + units_[byName_[u.longName]].src->place.describe() + " already");
            if (!areaGroup_.count(u.area))
                fail(u.place, "area '" + u.area + "' is not listed in areas.tsv");
            // The size before push_back is the position this unit is about to take.
            byName_[u.longName] = units_.size();
            UnitState s;
            s.src = &u;
            units_.push_back(s);
            // Ends as the highest code of all units, whatever their order, or 0 when there are
            // none.
            out_.lastCode = std::max(out_.lastCode, u.code);
        }
    }

    // The place passed in is that of the record using the name, so a misspelt name is reported
    // where it was written.
    size_t unitIndex(const SourcePlace& at, const std::string& name) const
    {
        auto it = byName_.find(name);
        if (it == byName_.end())
            fail(at, "no unit is called '" + name + "' in units.tsv");
        return it->second;
    }

    // Works in two passes, since a unit may name a quantity whose SI unit is defined further down.
    // The second pass can therefore count on def being set for every unit that has one.
    void readDefinitions()
    {
        for (const DefinitionSource& d : src_.definitions) {
            UnitState& u = units_[unitIndex(d.place, d.unit)];
            if (u.def)
                fail(d.place, "'" + d.unit + "' is defined at " + u.def->place.describe() + " already");
            u.def = &d;
        }
        for (size_t i = 0; i < units_.size(); ++i) {
            UnitState& u = units_[i];
            if (!u.def)
                continue;
            if (u.def->kind == DefinitionKind::SI) {
                // An SI unit is the root of its own quantity, which also puts it among the members
                // when makeFactors groups units.
                u.quantity = i;
                continue;
            }
            const size_t q = unitIndex(u.def->place, u.def->quantity);
            if (!units_[q].def || units_[q].def->kind != DefinitionKind::SI)
                fail(u.def->place, "the quantity of '" + u.def->unit + "' is '" + u.def->quantity
                                       + "', which is not the SI unit of a quantity (SI in definitions.tsv)");
            u.quantity = q;
        }
    }

    // Must follow readDefinitions: a unit may lack a definition just when an angle record mentions
    // it, on either side.
    void readAngles()
    {
        for (const AngleRecordSource& a : src_.angles) {
            const size_t from = unitIndex(a.place, a.from), to = unitIndex(a.place, a.to);
            if (from == to)
                fail(a.place, "a unit's record to itself says nothing");
            angles_.push_back(&a);
            inAngleRecord_.insert(from);
            inAngleRecord_.insert(to);
        }
        for (size_t i = 0; i < units_.size(); ++i)
            if (!units_[i].def && !inAngleRecord_.count(i))
                fail(units_[i].src->place, "'" + units_[i].src->longName + "' has no definition in definitions.tsv");
    }

    // Gives the term of a unit that another definition rests on, working it out first if need be.
    // Together with resolve it forms the recursion through the definitions. The reference stays
    // valid because units_ no longer grows.
    const Term& termOf(size_t i, const SourcePlace& usedAt)
    {
        if (!units_[i].def)
            fail(usedAt, "'" + units_[i].src->longName + "' has no definition, only angle records");
        resolve(i);
        return units_[i].term;
    }

    // Works out a unit once and keeps the result, so the order of definitions in the source is
    // free. The caller must have made sure that the unit has a definition, as run and termOf do.
    void resolve(size_t i)
    {
        // Held across the recursive calls below, which is sound as long as they add to
        // measurements_ but never to units_.
        UnitState& s = units_[i];
        if (s.resolved)
            return;
        const DefinitionSource& d = *s.def;
        if (s.resolving)
            fail(d.place, "the definitions of '" + d.unit + "' lead round in a circle");
        s.resolving = true;
        switch (d.kind) {
        case DefinitionKind::SI: s.term = d.definition->evaluate([](const std::string&) { return Term{}; }); break;
        case DefinitionKind::Measured: {
            const Term& q = termOf(s.quantity, d.place);
            s.term.dimension = q.dimension;
            // The value enters as an unknown to the power 1, keyed by the index its Measurement
            // gets two lines down. Keeping it symbolic lets it cancel later between two units that
            // rest on it.
            s.term.value.measured[static_cast<int>(measurements_.size())] = 1;
            measurements_.push_back(Measurement{i, rangeOfFigure(*d.figure), {figureNamed(d)}});
            break;
        }
        // The definition may use units of other quantities, so long as the whole comes to the
        // right dimension. A speed divided by a time, for instance, can define an acceleration but
        // not a length.
        case DefinitionKind::Exact: {
            Term t = d.definition->evaluate(
                [&](const std::string& name) { return termOf(unitIndex(d.place, name), d.place); });
            const Term& q = termOf(s.quantity, d.place);
            if (t.dimension != q.dimension)
                fail(d.place, "the definition of '" + d.unit + "' comes to " + describe(t.dimension)
                                  + ", but its quantity '" + d.quantity + "' is " + describe(q.dimension));
            s.term = std::move(t);
            break;
        }
        }
        s.resolving = false;
        s.resolved = true;
    }

    static std::string figureNamed(const DefinitionSource& d) { return "'" + d.unit + "' (" + d.figure->text + ")"; }

    // A figure given for a unit defined exactly from one measured value
    // narrows what is known of that value.
    void narrowByFigures()
    {
        // Each such unit is worth r × m or r / m, with r rational and m the measured value. If it
        // is 1000 × m and its figure is 2.5, the range 2.45 to 2.55 puts m between 0.00245 and
        // 0.00255.
        for (const UnitState& u : units_) {
            if (!u.def || u.def->kind != DefinitionKind::Exact || !u.def->figure)
                continue;
            const DefinitionSource& d = *u.def;
            const ExactValue& v = u.term.value;
            if (v.measured.empty())
                fail(d.place, "'" + d.unit + "' rests on no measured unit, so its definition says all a figure could");
            // With a higher power, bounds on m would need roots, and with pi they would not be
            // rational; several measured values could not be told apart by one figure.
            if (v.measured.size() != 1 || v.piPower != 0
                || (v.measured.begin()->second != 1 && v.measured.begin()->second != -1))
                fail(d.place, "a figure can narrow one measured unit that the definition multiplies or divides by, "
                              "without pi; '"
                                  + d.unit + "' rests on more");
            Measurement& m = measurements_[static_cast<size_t>(v.measured.begin()->first)];
            const Range f = rangeOfFigure(*d.figure);
            // For r / m the bounds change places, because a larger figure means a smaller m: 10 /
            // m with figure 2.5 puts m between 10 / 2.55 and 10 / 2.45.
            const Range allowed = v.measured.begin()->second == 1 ? Range{f.low / v.rational, f.high / v.rational}
                                                                  : Range{v.rational / f.high, v.rational / f.low};
            m.range.low = std::max(m.range.low, allowed.low);
            m.range.high = std::min(m.range.high, allowed.high);
            // Added before the check, so that the message lists the figure that broke the
            // agreement too.
            m.figures.push_back(figureNamed(d));
            // A range shrunk to a single point counts as a disagreement as well.
            if (m.range.low >= m.range.high) {
                std::string list;
                for (const std::string& s : m.figures)
                    list += (list.empty() ? "" : ", ") + s;
                fail(d.place, "the figures of " + list + " disagree: no value of '" + units_[m.unit].src->longName
                                  + "' rounds to all of them");
            }
        }
    }

    // Holds the decimal multiple mark in the units' source against the definition. Terms are
    // compared rather than the written number, so 10^3 * {metre} serves as well as 1000 * {metre}.
    void checkMultiples()
    {
        for (size_t i = 0; i < units_.size(); ++i) {
            const UnitState& s = units_[i];
            if (!s.src->multiple)
                continue;
            bool ok = s.def && s.def->kind == DefinitionKind::Exact && s.def->definition->units().size() == 1;
            if (ok) {
                // The lookup cannot fail here, since resolve has already found every unit the
                // definition names.
                const size_t ref = byName_.at(s.def->definition->units().front());
                ok = units_[ref].quantity == s.quantity;
                if (ok) {
                    // Dividing by the reference unit's value cancels what both rest on, so
                    // multiples of a measured unit can pass too.
                    ExactValue ratio = s.term.value;
                    ratio /= units_[ref].term.value;
                    ok = ratio.exact() && ratio.rational != 1 && isPowerOfTen(ratio.rational);
                }
            }
            if (!ok)
                fail(s.src->place, "'" + s.src->longName
                                       + "' is marked as a decimal multiple, but its definition is not a power of ten "
                                         "other than 1 times one unit of its quantity");
        }
    }

    // The factor from a to b; none when not even its first digit is known.
    std::optional<FactorRecord> pairFactor(size_t a, size_t b) const
    {
        ExactValue q = units_[a].term.value;
        // The division is done on the symbolic values before any range is looked at. A measured
        // value shared by both units thus cancels exactly; dividing two ranges would treat it as
        // two independent unknowns and lose digits.
        q /= units_[b].term.value;

        FactorRecord f;
        f.source = units_[a].src->longName;
        f.target = units_[b].src->longName;
        f.sourceCode = units_[a].src->code;
        f.targetCode = units_[b].src->code;
        f.multiple = units_[b].src->multiple;
        FactorText t;
        if (q.exact()) {
            // 0.3048 ends and becomes "3.048" with power -1 and "E"; 1/5280 does not end and is
            // rounded to 15 digits instead.
            if (auto whole = terminatingText(q.rational, factorDigitsMax)) {
                t = *whole;
                f.significance = "E";
            } else {
                t = roundedText(q.rational, endlessDigits);
                f.significance = std::to_string(endlessDigits);
            }
        } else {
            const Range range = rangeOf(q, [this](int m) { return measurements_[static_cast<size_t>(m)].range; });
            const std::optional<FactorText> known = knownText(range, endlessDigits);
            // Without measured values pi is the sole source of doubt. Too few digits then mean
            // that its bounds are too wide, which is an error and not a property of the units.
            if (q.measured.empty() && (!known || known->digits < endlessDigits))
                fail(units_[a].src->place,
                     "pi is not known closely enough for the factor from '" + f.source + "' to '" + f.target + "'");
            if (!known)
                return std::nullopt;
            t = *known;
            f.significance = std::to_string(t.digits);
        }
        f.factor = t.text;
        f.power = t.power;
        return f;
    }

    // Needs the final terms and ranges. Computed factors are gathered per source unit, angle
    // records join them, and one last pass over the units writes both lists in source order.
    void makeFactors()
    {
        std::map<size_t, std::vector<size_t>> quantities;
        for (size_t i = 0; i < units_.size(); ++i)
            if (units_[i].def)
                quantities[units_[i].quantity].push_back(i);

        // Runs parallel to units_, so angle records and computed factors for one source meet in
        // the same list.
        std::vector<std::vector<FactorRecord>> bySource(units_.size());
        for (const auto& [root, members] : quantities)
            for (size_t a : members)
                for (size_t b : members)
                    if (a != b) {
                        // Both directions are worked out on their own; inverting a rounded factor
                        // would round twice.
                        if (std::optional<FactorRecord> f = pairFactor(a, b))
                            bySource[a].push_back(std::move(*f));
                        else
                            out_.unknown.push_back({units_[a].src->longName, units_[b].src->longName});
                    }
        // Comes after the computed factors so that the check sees them, along with earlier angle
        // records. It also keeps target names unique per source, which makes the sort below
        // unambiguous. Only the direction written in the record gets a factor.
        for (const AngleRecordSource* r : angles_) {
            const size_t a = byName_.at(r->from);
            const size_t b = byName_.at(r->to);
            for (const FactorRecord& f : bySource[a])
                if (f.target == r->to)
                    fail(r->place, "'" + r->from + "' has a factor to '" + r->to + "' already");
            FactorRecord f;
            f.source = r->from;
            f.target = r->to;
            f.sourceCode = units_[a].src->code;
            f.targetCode = units_[b].src->code;
            f.factor = "1";
            f.power = 0;
            f.significance = "E";
            f.recType = r->kind == AngleRecordKind::D ? 'D' : 'G';
            bySource[a].push_back(f);
        }

        for (size_t i = 0; i < units_.size(); ++i) {
            const UnitSource& u = *units_[i].src;
            if (bySource[i].empty())
                fail(u.place, "'" + u.longName + "' has no factor: no other unit shares its quantity");
            UnitRecord rec;
            rec.code = u.code;
            rec.longName = u.longName;
            rec.singular = u.singular;
            rec.abbr = u.abbr;
            rec.si = u.si;
            rec.area = u.area;
            rec.group = areaGroup_.at(u.area);
            rec.baseNum = u.baseNum;
            rec.baseName = u.baseName;
            rec.baseChar = u.baseChar;
            // Holds for each unit that gets here, as one with an empty list has failed above.
            rec.hasFactors = true;
            rec.place = u.place;
            out_.units.push_back(std::move(rec));

            // The factor list shows a unit's factors in record order: by target name.
            std::sort(bySource[i].begin(), bySource[i].end(),
                      [](const FactorRecord& x, const FactorRecord& y) { return x.target < y.target; });
            for (FactorRecord& f : bySource[i])
                out_.factors.push_back(std::move(f));
        }
    }

    const CatalogueSource& src_;
    Catalogue out_;
    // From area code to group number.
    std::map<std::string, int> areaGroup_;
    std::unordered_map<std::string, size_t> byName_;
    std::vector<UnitState> units_;
    // Indexed by the keys of ExactValue::measured, so entries must keep their positions.
    std::vector<Measurement> measurements_;
    std::vector<const AngleRecordSource*> angles_;
    std::set<size_t> inAngleRecord_;
};

} // namespace

Catalogue computeCatalogue(const CatalogueSource& source) { return Builder(source).run(); }

} // namespace kemto::data::catalogue
