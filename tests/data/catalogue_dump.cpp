// data_catalogue_dump DIR TABLE [PASSWORD]: writes a catalogue table as
// tab-separated text (a header line of field names, then one line per
// record, trailing blanks removed) for the script-based checks, which cannot
// read the encrypted tables themselves.

#include "data/layouts/layouts.h"
#include "data/layouts/passwords.h"
#include "platform/xbase/apollo.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fputs("usage: data_catalogue_dump DIR TABLE [PASSWORD]\n", stderr);
        return 2;
    }
    try {
        kemto::data::registerCatalogueLayouts();
        kemto::xbase::TApollo t;
        t.Open(argv[1], argv[2]);
        t.SetPassword(argc == 4 ? std::string(argv[3]) : kemto::data::defaultTablePassword());
        auto trimmed = [](std::string s) {
            s.erase(s.find_last_not_of(' ') + 1);
            s.erase(0, s.find_first_not_of(' '));
            return s;
        };
        std::string line;
        for (int i = 0; i < t.FieldCount(); ++i)
            line += (i ? "\t" : "") + t.Field(i).name;
        std::printf("%s\n", line.c_str());
        for (t.GoTop(); !t.Eof(); t.Skip()) {
            line.clear();
            for (int i = 0; i < t.FieldCount(); ++i)
                line += (i ? "\t" : "") + trimmed(t.GetString(i));
            std::printf("%s\n", line.c_str());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "data_catalogue_dump: %s\n", e.what());
        return 1;
    }
}
