// The DBF reader on arbitrary bytes: open the image, walk it in every order,
// read every field, seek, and write through it once. Errors are expected;
// crashes, hangs and leaks are not.

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kemto::xbase;

namespace {

const std::string& workDir()
{
    static const std::string dir = [] {
        kemto::data::registerCatalogueLayouts();
        std::string tmpl = (std::filesystem::temp_directory_path() / "kemto-fuzz-dbf-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        return tmpl;
    }();
    return dir;
}

void readAll(TApollo& t)
{
    long steps = 0;
    for (t.GoTop(); !t.Eof() && steps < 100000; t.Skip(), ++steps)
        for (int i = 0; i < t.FieldCount(); ++i) {
            Value v = t.GetValue(i);
            (void)v;
            (void)t.GetString(i);
            (void)t.IsBlank(i);
        }
    for (t.GoBottom(); !t.Eof() && !t.Bof() && steps < 200000; t.Skip(-1), ++steps)
        (void)t.Deleted();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the name, so catalogue layouts (and their tags)
    // apply to some inputs.
    static const char* const names[] = {"UNITS.DBF", "FACTORS.DBF", "SCIGENID.DBF", "LASTCOUN.DBF", "OTHER.DBF"};
    const std::string name = names[data[0] % 5];
    const std::string path = workDir() + "/" + name;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    TApolloEnv& env = TApolloEnv::instance();
    env.Deleted = (data[0] & 8) != 0;
    env.Exact = (data[0] & 16) != 0;
    env.SoftSeek = (data[0] & 32) != 0;
    try {
        TApollo t;
        t.Open(workDir(), name);
        if (t.Encrypted())
            t.SetPassword("k3m9x2t7");
        readAll(t);
        for (int order = 1; order <= static_cast<int>(t.TagNames().size()); ++order) {
            t.SetOrder(order);
            readAll(t);
            (void)t.Seek("T");
            (void)t.Seek(3.0L);
            t.SetScope("Taaaaaa", "Tyzzzzzz");
            readAll(t);
        }
        if (data[0] & 64) {
            t.SetOrder(0);
            t.GoTop();
            if (!t.Eof()) {
                RecordBuffer r = t.Buffer();
                t.Append(r);
                t.Delete();
                t.Pack();
                readAll(t);
            }
        }
    } catch (const EXBaseError&) {
    }
    std::filesystem::remove(path);
    return 0;
}
