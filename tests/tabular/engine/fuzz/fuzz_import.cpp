// The import of delimited text on arbitrary bytes: the first byte chooses
// the separator, the encloser and the column titles, the rest is the file.
// A file is refused with a message or loaded whole: as many records as its
// lines (less a title line), every field read back. Crashes, hangs, leaks
// and other failures are not.

#include "platform/core/exceptions.h"
#include "platform/xbase/apollo.h"
#include "tabular/engine/incomingimport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kemto::tabular;

namespace {

const std::string& workDir()
{
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kemto-fuzz-import-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        return tmpl;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    const TImportFormat format{",\t;"[choice % 3], (choice & 4) ? '"' : (choice & 8) ? '\'' : '\0'};
    const bool titles = choice & 16;
    const bool firstIsData = !titles && (choice & 32);
    const std::string path = workDir() + "/input.csv";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    try {
        TIncomingImport imp(path, format);
        const TImportShape& shape = imp.Scan();
        if (shape.extraFields)
            return 0;
        imp.Load(workDir(), {titles, firstIsData, "fuzzpass"});
        imp.Commit();
        kemto::xbase::TApollo t;
        t.Open(workDir(), incomingTable, true);
        t.SetPassword("fuzzpass");
        if (t.RecCount() != shape.lines - (firstIsData ? 0 : 1) || t.FieldCount() != shape.columns + 1)
            std::abort();
        for (t.GoTop(); !t.Eof(); t.Skip())
            for (int i = 0; i < t.FieldCount(); ++i)
                (void)t.GetString(i);
    } catch (const kemto::Exception&) {
        // A refusal with its message.
    }
    return 0;
}
