// The xBase expression compiler and evaluator on arbitrary text, against the
// unit table's fields and a few records.

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace kemto::xbase;

namespace {

// Compiles the input bytes as expression text and evaluates whatever compiles on three records,
// with Exact off and then on. The records are a blank one, a filled one, and a deleted variant
// with another date and non-ASCII text; they are built on the first run and shared by later ones.
// An EXBaseError from compiling or evaluating ends the run quietly, while an exception of another
// type escapes to the fuzzer.
struct Fixture {
    std::shared_ptr<RecordLayout> layout;
    std::vector<RecordBuffer> records;
    Fixture()
    {
        kemto::data::registerCatalogueLayouts();
        layout = std::make_shared<RecordLayout>(findLayout("UNITS.DBF")->fields);
        RecordBuffer blank(layout);
        records.push_back(blank);
        RecordBuffer r(layout);
        r.SetString(layout->FieldIndex("TARGET"), "T");
        r.SetString(layout->FieldIndex("LONG"), "meters");
        r.SetNumber(layout->FieldIndex("UCODE"), 3);
        r.SetLogical(layout->FieldIndex("SI"), true);
        r.SetNumber(layout->FieldIndex("GC"), 3);
        r.SetNumber(layout->FieldIndex("BASENUM"), -999);
        r.SetDate(layout->FieldIndex("CREATION_D"), Date{9999, 12, 31});
        records.push_back(r);
        r.SetDate(layout->FieldIndex("CREATION_D"), Date{1, 1, 1});
        r.SetString(layout->FieldIndex("SINGULAR"), "\xc3\xa9t\xc3\xa9");
        r.SetDeleted(true);
        records.push_back(r);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fx;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Expression e = Expression::Compile(text, fx.layout);
        // Exact sits in the shared environment and outlives a run, so it is set before each pass
        // rather than taken from the previous input.
        for (bool exact : {false, true}) {
            TApolloEnv::instance().Exact = exact;
            long recNo = 0;
            for (const RecordBuffer& r : fx.records)
                (void)e.Evaluate(r, ++recNo);
        }
        (void)e.Width();
    } catch (const EXBaseError&) {
    }
    return 0;
}
