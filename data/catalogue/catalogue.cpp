#include "data/catalogue/catalogue.h"

#include "data/catalogue/decimal.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace kemto::data::catalogue {

namespace {

[[noreturn]] void fail(const SourcePlace& at, const std::string& what)
{
    throw ECatalogueError(at.describe() + ": " + what);
}

// A published figure with its exactness and significant digits.
struct Figure {
    Scaled value;
    bool exact = false;
    int digits = 0; // meaningful only when not exact
};

Figure figureOf(const FactorSource& f)
{
    Figure g;
    g.value = parseScaled(f.mantissa, f.exponent, &g.digits);
    g.exact = f.exact;
    return g;
}

// The smaller digit count of two inexact figures; an exact one limits nothing.
int fewerDigits(const Figure& a, const Figure& b)
{
    if (a.exact)
        return b.digits;
    if (b.exact)
        return a.digits;
    return std::min(a.digits, b.digits);
}

// 10^k; with notOne, k may not be 0.
bool isPowerOfTen(Scaled s, bool notOne)
{
    while (s.coefficient % 10 == 0) {
        s.coefficient /= 10;
        ++s.exponent;
    }
    return s.coefficient == 1 && !(notOne && s.exponent == 0);
}

struct UnitState {
    const UnitSource* src = nullptr;
    const FactorSource* defines = nullptr;
    Figure value;    // in the quantity's SI unit
    size_t root = 0; // index of the quantity's SI unit
    bool resolved = false;
    bool resolving = false;
};

class Builder {
public:
    explicit Builder(const CatalogueSource& src) : src_(src) {}

    Catalogue run()
    {
        readGroupsAndAreas();
        readUnits();
        readFactors();
        for (size_t i = 0; i < units_.size(); ++i)
            resolve(i);
        checkMultiples();
        checkDirect();
        makeFactors();
        return std::move(out_);
    }

private:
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
            if (!codes.emplace(u.code, &u).second)
                fail(u.place, "unit code " + std::to_string(u.code) + " is used by " + codes[u.code]->place.describe()
                                  + " already");
            if (byName_.count(u.longName))
                fail(u.place, "the long name '" + u.longName + "' is used by "
                                  + units_[byName_[u.longName]].src->place.describe() + " already");
            if (!areaGroup_.count(u.area))
                fail(u.place, "area '" + u.area + "' is not listed in areas.tsv");
            byName_[u.longName] = units_.size();
            UnitState s;
            s.src = &u;
            units_.push_back(s);
            out_.lastCode = std::max(out_.lastCode, u.code);
        }
    }

    size_t unitIndex(const FactorSource& f, const std::string& name) const
    {
        auto it = byName_.find(name);
        if (it == byName_.end())
            fail(f.place, "no unit is called '" + name + "' in units.tsv");
        return it->second;
    }

    void readFactors()
    {
        for (const FactorSource& f : src_.factors) {
            const size_t u = unitIndex(f, f.unit);
            const size_t r = unitIndex(f, f.reference);
            if (u == r)
                fail(f.place, "a unit's factor to itself says nothing");
            switch (f.kind) {
            case FactorKind::Defines:
                if (units_[u].defines)
                    fail(f.place, "'" + f.unit + "' is defined at " + units_[u].defines->place.describe() + " already");
                units_[u].defines = &f;
                break;
            case FactorKind::Direct:
                if (direct_.count({u, r}) || direct_.count({r, u}))
                    fail(f.place, "a direct factor between '" + f.unit + "' and '" + f.reference + "' is given twice");
                direct_[{u, r}] = &f;
                break;
            case FactorKind::AngleD:
            case FactorKind::AngleG: angles_.push_back(&f); break;
            }
        }
    }

    // A unit's value in its quantity's SI unit: the product of the defining
    // factors from it to the unit that has none.
    void resolve(size_t i)
    {
        UnitState& s = units_[i];
        if (s.resolved)
            return;
        if (!s.defines) {
            s.value = Figure{Scaled{1, 0}, true, 0};
            s.root = i;
            s.resolved = true;
            return;
        }
        if (s.resolving)
            fail(s.defines->place, "the defining factors of '" + s.src->longName + "' lead round in a circle");
        s.resolving = true;
        const size_t ref = byName_.at(s.defines->reference);
        resolve(ref);
        const UnitState& r = units_[ref];
        Figure own;
        try {
            own = figureOf(*s.defines);
            s.value.value = multiply(own.value, r.value.value);
        } catch (const std::exception& e) {
            fail(s.defines->place, e.what());
        }
        s.value.exact = own.exact && r.value.exact;
        s.value.digits = fewerDigits(own, r.value);
        s.root = r.root;
        s.resolving = false;
        s.resolved = true;
    }

    void checkMultiples()
    {
        for (const UnitState& s : units_) {
            if (!s.src->multiple)
                continue;
            if (!s.defines || !s.defines->exact || !isPowerOfTen(figureOf(*s.defines).value, true))
                fail(s.src->place, "'" + s.src->longName
                                       + "' is marked as a decimal multiple, but its defining factor is not an exact "
                                         "power of ten other than 1");
        }
    }

    void checkDirect()
    {
        for (const auto& [pair, f] : direct_)
            if (units_[pair.first].root != units_[pair.second].root)
                fail(f->place, "'" + f->unit + "' and '" + f->reference + "' are units of different quantities");
    }

    FactorRecord pairFactor(size_t a, size_t b) const
    {
        Scaled num, den;
        bool exact;
        int digits;
        if (auto d = direct_.find({a, b}); d != direct_.end()) {
            Figure g = figureOf(*d->second);
            num = g.value;
            den = Scaled{1, 0};
            exact = g.exact;
            digits = g.digits;
        } else if (auto r = direct_.find({b, a}); r != direct_.end()) {
            Figure g = figureOf(*r->second);
            num = Scaled{1, 0};
            den = g.value;
            exact = g.exact;
            digits = g.digits;
        } else {
            const Figure& va = units_[a].value;
            const Figure& vb = units_[b].value;
            num = va.value;
            den = vb.value;
            exact = va.exact && vb.exact;
            digits = fewerDigits(va, vb);
        }

        FactorRecord f;
        f.source = units_[a].src->longName;
        f.target = units_[b].src->longName;
        f.sourceCode = units_[a].src->code;
        f.targetCode = units_[b].src->code;
        f.multiple = units_[b].src->multiple;
        FactorText t;
        try {
            if (exact) {
                ExactQuotient q = exactQuotient(num, den, factorDigitsMax);
                if (q.ok) {
                    t = q.factor;
                    f.significance = "E";
                } else {
                    t = roundedQuotient(num, den, endlessDigits);
                    f.significance = std::to_string(endlessDigits);
                }
            } else {
                t = roundedQuotient(num, den, std::min(digits, factorDigitsMax));
                f.significance = std::to_string(t.digits);
            }
        } catch (const std::exception& e) {
            fail(units_[a].src->place, "the factor from '" + f.source + "' to '" + f.target + "': " + e.what());
        }
        f.factor = t.text;
        f.power = t.power;
        return f;
    }

    void makeFactors()
    {
        std::map<size_t, std::vector<size_t>> quantities;
        for (size_t i = 0; i < units_.size(); ++i)
            quantities[units_[i].root].push_back(i);

        std::vector<std::vector<FactorRecord>> bySource(units_.size());
        for (const auto& [root, members] : quantities)
            for (size_t a : members)
                for (size_t b : members)
                    if (a != b)
                        bySource[a].push_back(pairFactor(a, b));
        for (const FactorSource* f : angles_) {
            const size_t a = byName_.at(f->unit);
            const size_t b = byName_.at(f->reference);
            for (const FactorRecord& r : bySource[a])
                if (r.target == f->reference)
                    fail(f->place, "'" + f->unit + "' has a factor to '" + f->reference + "' already");
            FactorRecord r;
            r.source = f->unit;
            r.target = f->reference;
            r.sourceCode = units_[a].src->code;
            r.targetCode = units_[b].src->code;
            r.factor = "1";
            r.power = 0;
            r.significance = "E";
            r.recType = f->kind == FactorKind::AngleD ? 'D' : 'G';
            bySource[a].push_back(r);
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
    std::map<std::string, int> areaGroup_;
    std::unordered_map<std::string, size_t> byName_;
    std::vector<UnitState> units_;
    std::map<std::pair<size_t, size_t>, const FactorSource*> direct_;
    std::vector<const FactorSource*> angles_;
};

} // namespace

Catalogue computeCatalogue(const CatalogueSource& source) { return Builder(source).run(); }

} // namespace kemto::data::catalogue
