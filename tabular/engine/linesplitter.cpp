/*
 * Cuts a line into fields from left to right, with i at the start of a field whenever the outer
 * loop begins. Strings already in the vector are refilled in place. Entries from the returned
 * count on can therefore still hold texts of an earlier line.
 */
#include "tabular/engine/linesplitter.h"

namespace kemto::tabular {

int TLineSplitter::Split(std::string_view line, std::vector<std::string>& fields, int* unclosed) const
{
    const char sep = format_.separator;
    const char q = format_.encloser;
    if (unclosed)
        *unclosed = 0;
    int count = 0;
    size_t i = 0;
    const size_t n = line.size();
    for (;;) {
        if (static_cast<size_t>(count) == fields.size())
            fields.emplace_back();
        std::string& f = fields[static_cast<size_t>(count++)];
        f.clear();
        if (q && i < n && line[i] == q) {
            // A quoted field.
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i];
                if (c != q) {
                    const size_t next = line.find(q, i);
                    const size_t end = next == std::string_view::npos ? n : next;
                    f.append(line.substr(i, end - i));
                    i = end;
                    continue;
                }
                // The doubled quote is tested first: "5"" pipe",x gives 5" pipe and x. In "5"
                // pipe",x the quote before the blank closes nothing and stays in the text, with
                // the same result.
                if (i + 1 < n && line[i + 1] == q) {
                    f += q;
                    i += 2;
                } else if (i + 1 == n || line[i + 1] == sep) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    f += q;
                    ++i;
                }
            }
            if (!closed) {
                if (unclosed && *unclosed == 0)
                    *unclosed = count;
                return count;
            }
        } else {
            const size_t next = line.find(sep, i);
            const size_t end = next == std::string_view::npos ? n : next;
            f.assign(line.substr(i, end - i));
            i = end;
        }
        // After the a of "a," i is 1 and n is 2, so the loop goes on and adds an empty field at
        // the end of the line.
        if (i >= n)
            return count;
        ++i; // the separator: another field follows, perhaps an empty one
    }
}

} // namespace kemto::tabular
