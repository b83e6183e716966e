#include "platform/xbase/image.h"

#include "platform/xbase/parallel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace kemto::xbase::detail {

namespace {

// A text key's first eight bytes read big-endian, which orders like the
// bytes themselves, and its record.
struct PrefixEntry {
    uint64_t prefix;
    uint32_t recNo;
};

// Sorts entries that come in record order by their prefixes, keeping the
// record order among equal ones: least significant byte first, each pass a
// stable counting sort, and a byte that every entry shares is passed over
// (the blanks that pad short keys). Linear in the entries.
void sortByPrefix(std::vector<PrefixEntry>& entries)
{
    if (entries.size() < 2)
        return;
    std::vector<std::array<size_t, 256>> counts(8);
    for (const PrefixEntry& e : entries)
        for (size_t b = 0; b < 8; ++b)
            ++counts[b][(e.prefix >> (8 * b)) & 0xFF];
    std::vector<PrefixEntry> other;
    for (size_t b = 0; b < 8; ++b) {
        if (counts[b][(entries.front().prefix >> (8 * b)) & 0xFF] == entries.size())
            continue;
        std::array<size_t, 256> at;
        size_t sum = 0;
        for (size_t v = 0; v < 256; ++v) {
            at[v] = sum;
            sum += counts[b][v];
        }
        other.resize(entries.size());
        for (const PrefixEntry& e : entries)
            other[at[(e.prefix >> (8 * b)) & 0xFF]++] = e;
        entries.swap(other);
    }
}

} // namespace

int Tag::compare(uint32_t recNo, std::string_view probe) const
{
    std::string_view k = key(recNo);
    int c = std::memcmp(k.data(), probe.data(), std::min(k.size(), probe.size()));
    if (c != 0)
        return c < 0 ? -1 : 1;
    // A probe longer than the key (only from a caller's own padding) compares
    // the key as padded with blanks.
    for (size_t i = k.size(); i < probe.size(); ++i)
        if (probe[i] != ' ')
            return static_cast<unsigned char>(' ') < static_cast<unsigned char>(probe[i]) ? -1 : 1;
    return 0;
}

bool TagLess::operator()(uint32_t a, uint32_t b) const
{
    if (tag->fillRank) {
        auto place = [t = tag](uint32_t r) {
            return r == t->fillHot[1] ? t->fillHotRank[1] : r == t->fillHot[0] ? t->fillHotRank[0] : t->fillRank[r];
        };
        return place(a) < place(b);
    }
    if (tag->keyType == 'N') {
        long double x = tag->numberKeys[a], y = tag->numberKeys[b];
        if (x != y)
            return x < y;
        return a < b;
    }
    int c = std::memcmp(tag->key(a).data(), tag->key(b).data(), static_cast<size_t>(tag->keyLength));
    return c != 0 ? c < 0 : a < b;
}

bool TagLess::operator()(uint32_t a, const TextProbe& p) const { return tag->compare(a, p.key) < 0; }

bool TagLess::operator()(const TextProbe& p, uint32_t a) const { return tag->compare(a, p.key) > 0; }

bool TagLess::operator()(uint32_t a, const NumberProbe& p) const { return tag->numberKeys[a] < p.value; }

bool TagLess::operator()(const NumberProbe& p, uint32_t a) const { return p.value < tag->numberKeys[a]; }

void Tag::resize(uint32_t count)
{
    if (keyType == 'N')
        numberKeys.resize(static_cast<size_t>(count) + 1);
    else
        textKeys.resize((static_cast<size_t>(count) + 1) * static_cast<size_t>(keyLength), ' ');
}

void Tag::storeKey(uint32_t recNo, const char* record) { storeKey(expression, recNo, record); }

void Tag::storeKey(const Expression& e, uint32_t recNo, const char* record)
{
    EvalContext ctx{record, static_cast<long>(recNo)};
    if (keyType == 'N') {
        long double v = e.EvaluateNumber(ctx);
        // NaN has no place in an order.
        numberKeys[recNo] = std::isnan(v) ? -HUGE_VALL : v;
        return;
    }
    std::string_view k = e.EvaluateText(ctx);
    char* dst = textKeys.data() + static_cast<size_t>(recNo) * static_cast<size_t>(keyLength);
    size_t n = std::min(k.size(), static_cast<size_t>(keyLength));
    std::memcpy(dst, k.data(), n);
    std::memset(dst + n, ' ', static_cast<size_t>(keyLength) - n);
}

void Tag::fill(uint32_t count, const std::function<const char*(uint32_t)>& record)
{
    order.clear();
    resize(count);
    // Keys of different records go to different slots; each slice evaluates
    // an expression of its own (evaluation keeps its text in the nodes).
    parallelFor(
        count,
        [&](uint32_t from, uint32_t to) {
            const bool alone = from == 0 && to == count;
            const Expression own = alone ? expression : Expression::Compile(expression.Text(), layout);
            for (uint32_t r = from + 1; r <= to; ++r)
                storeKey(own, r, record(r));
        },
        8192);
    std::vector<uint32_t> sorted(count);
    if (keyType == 'C') {
        // Sort on the first eight key bytes; only ties compare whole keys.
        using Entry = PrefixEntry;
        std::vector<Entry> entries(count);
        const size_t n = std::min<size_t>(8, static_cast<size_t>(keyLength));
        for (uint32_t r = 1; r <= count; ++r) {
            std::string_view k = key(r);
            uint64_t p = 0;
            for (size_t i = 0; i < 8; ++i)
                p = p << 8 | (i < n ? static_cast<unsigned char>(k[i]) : 0u);
            entries[r - 1] = {p, r};
        }
        sortByPrefix(entries);
        // Records whose keys share the first eight bytes stand together, by
        // record number, which is their order when the whole keys are equal
        // too (a table of few distinct keys, as the tokens of a run); only
        // a group whose keys differ further on is sorted by its whole keys.
        if (static_cast<size_t>(keyLength) > n) {
            TagLess full{this};
            for (size_t from = 0; from < entries.size();) {
                size_t to = from + 1;
                bool alike = true;
                const std::string_view first = key(entries[from].recNo);
                for (; to < entries.size() && entries[to].prefix == entries[from].prefix; ++to)
                    alike = alike && key(entries[to].recNo) == first;
                if (!alike)
                    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(from),
                              entries.begin() + static_cast<std::ptrdiff_t>(to),
                              [&](const Entry& a, const Entry& b) { return full(a.recNo, b.recNo); });
                from = to;
            }
        }
        for (uint32_t i = 0; i < count; ++i)
            sorted[i] = entries[i].recNo;
    } else {
        // Keys beside their record numbers, so the sort reads memory in order.
        std::vector<std::pair<long double, uint32_t>> entries(count);
        for (uint32_t r = 1; r <= count; ++r)
            entries[r - 1] = {numberKeys[r], r};
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
        for (uint32_t i = 0; i < count; ++i)
            sorted[i] = entries[i].second;
    }
    // The sorted records go in at the end one after the other; the
    // comparisons read each record's place, the last two from at hand.
    std::vector<uint32_t> rank(static_cast<size_t>(count) + 1);
    for (uint32_t i = 0; i < count; ++i)
        rank[sorted[i]] = i;
    fillRank = rank.data();
    for (uint32_t i = 0; i < count; ++i) {
        fillHot[0] = i > 0 ? sorted[i - 1] : 0;
        fillHot[1] = sorted[i];
        fillHotRank[0] = i > 0 ? i - 1 : 0;
        fillHotRank[1] = i;
        order.insert(order.end(), sorted[i]);
    }
    fillRank = nullptr;
    keyed = count;
}

void Tag::rekey(uint32_t recNo, const char* record)
{
    // The entry leaves the order under its old key and comes back under the
    // new one.
    std::string oldText;
    long double oldNumber = 0;
    if (keyType == 'N')
        oldNumber = numberKeys[recNo];
    else
        oldText.assign(key(recNo));
    auto it = order.find(recNo);
    storeKey(recNo, record);
    const bool same = keyType == 'N' ? oldNumber == numberKeys[recNo] : oldText == key(recNo);
    if (same)
        return;
    if (it != order.end())
        order.erase(it);
    order.insert(recNo);
}

} // namespace kemto::xbase::detail
