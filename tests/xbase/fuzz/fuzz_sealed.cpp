// A sound sealed table, damaged as the input says: the table must open with
// exactly its own content or end in an error (the damage error, or for a
// file damaged past knowing it for a table, what it then looks like); never
// a crash, never other content, never a wrong password.
//
// Input: a length byte pair (the file is cut to that many bytes, or made
// longer with the input's last bytes, when they are not 0xFFFF), then pairs
// of a 16-bit offset and a byte XORed in there.

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace kemto::xbase;

namespace {

const std::string password = "k3m9x2t7";

struct Sound {
    std::string dir;
    std::string bytes;
    std::string content;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every record as the layers above get it, deleted ones included.
std::string contentOf(const std::string& dir)
{
    TApolloEnv::instance().Deleted = false;
    TApollo t;
    t.Open(dir, "UNITS.DBF");
    t.SetPassword(password);
    std::string out = std::to_string(t.RecCount()) + ":";
    for (t.GoTop(); !t.Eof(); t.Skip())
        out += t.Buffer().Raw() + "|";
    // The tags hold every record as well.
    for (int order = 1; order <= static_cast<int>(t.TagNames().size()); ++order) {
        t.SetOrder(order);
        long n = 0;
        for (t.GoTop(); !t.Eof(); t.Skip())
            ++n;
        out += std::to_string(n) + ";";
    }
    return out;
}

const Sound& sound()
{
    static const Sound s = [] {
        kemto::data::registerCatalogueLayouts();
        Sound made;
        std::string tmpl = (std::filesystem::temp_directory_path() / "kemto-fuzz-sealed-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        made.dir = tmpl;
        TApollo::CreateTable(made.dir, "UNITS.DBF", findLayout("UNITS.DBF")->fields);
        {
            TApollo t;
            t.Open(made.dir, "UNITS.DBF");
            const char* const names[] = {"meters", "feet", "kelvin", "acre"};
            long code = 1;
            for (const char* n : names) {
                RecordBuffer r = t.BlankRecord();
                r.SetString(t.FieldIndex("TARGET"), "T");
                r.SetString(t.FieldIndex("LONG"), n);
                r.SetNumber(t.FieldIndex("UCODE"), static_cast<long double>(code++));
                t.Append(r);
            }
            t.Go(2);
            t.Delete();
        }
        TApollo::EncryptTable(made.dir, "UNITS.DBF", password);
        made.bytes = readFile(made.dir + "/UNITS.DBF");
        made.content = contentOf(made.dir);
        return made;
    }();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Sound& s = sound();
    if (size < 2)
        return 0;
    std::string bytes = s.bytes;
    const size_t length = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
    size_t i = 2;
    for (; i + 3 <= size; i += 3) {
        const size_t at = (static_cast<size_t>(data[i]) | static_cast<size_t>(data[i + 1]) << 8) % bytes.size();
        bytes[at] = static_cast<char>(bytes[at] ^ data[i + 2]);
    }
    if (length != 0xFFFF) {
        if (length < bytes.size())
            bytes.resize(length);
        else
            bytes.append(reinterpret_cast<const char*>(data + i), size - i);
    }
    const std::string path = s.dir + "/UNITS.DBF";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    try {
        if (contentOf(s.dir) != s.content)
            std::abort(); // damage that changed what the table shows
    } catch (const EWrongPassword&) {
        std::abort(); // a damaged file told as a wrong password
    } catch (const EXBaseError&) {
    }
    return 0;
}
