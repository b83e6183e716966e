// Data sets beside another running copy of the program: a post or delete of
// a row the other copy changed is refused and the row shows what is on
// disk; Refresh shows the other copy's writes; a posted row is on disk when
// Post returns.

#include "platform/dataset/dataset.h"
#include "tests/dataset/dataset_fixture.h"
#include "tests/xbase/other_copy.h"

#include <fstream>
#include <iterator>

using namespace kemto;
using namespace kemto::dataset;

namespace {

class DatasetCopies : public kemto::test::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        kemto::test::makeTable(dir, "PARTS", {{{"NAME", "bolt"}}, {{"NAME", "nut"}}, {{"NAME", "washer"}}});
        tbl.TableName = "PARTS";
        tbl.DatabaseName = dir;
    }
    int other(std::vector<std::string> args)
    {
        args.insert(args.begin() + 1, {dir, "PARTS", ""});
        return kemto::test::runOtherCopy(args);
    }
    std::string fileBytes() const
    {
        std::ifstream in(dir + "/PARTS.dbf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string name() const { return tbl.FieldByName("NAME")->AsString(); }
    TTable tbl{"tblParts"};
};

TEST_F(DatasetCopies, APostOrDeleteOfARowTheOtherCopyChangedIsRefusedAndShowsTheDisk)
{
    tbl.Open();
    int stateChanges = 0;
    TDataSource src(&tbl);
    src.OnStateChange = [&](TDataSource&) { ++stateChanges; };
    tbl.Edit();
    tbl.FieldByName("NAME")->SetAsString("mine");
    ASSERT_EQ(other({"set", "1", "NAME", "theirs"}), 0);
    EXPECT_THROW(tbl.Post(), xbase::ERecordChanged);
    EXPECT_EQ(tbl.State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(tbl.Modified());
    EXPECT_EQ(stateChanges, 2); // into edit, back to browse
    EXPECT_EQ(name(), "theirs");
    EXPECT_EQ(tbl.RecNo(), 1);
    // Made again from what is shown, the edit is kept.
    tbl.Edit();
    tbl.FieldByName("NAME")->SetAsString("mine");
    tbl.Post();
    EXPECT_NE(fileBytes().find("mine"), std::string::npos);

    tbl.Next();
    ASSERT_EQ(other({"set", "2", "NAME", "nuts"}), 0);
    EXPECT_THROW(tbl.Delete(), xbase::ERecordChanged);
    EXPECT_EQ(name(), "nuts");
    EXPECT_EQ(tbl.RecordCount(), 3);
}

TEST_F(DatasetCopies, RefreshShowsTheOtherCopysAppendsAndEdits)
{
    tbl.Open();
    tbl.Next();
    ASSERT_EQ(other({"append", "NAME", "rivet"}), 0);
    ASSERT_EQ(other({"set", "2", "NAME", "nuts"}), 0);
    EXPECT_EQ(tbl.RecordCount(), 3);
    tbl.Refresh();
    EXPECT_EQ(tbl.RecordCount(), 4);
    EXPECT_EQ(tbl.RecNo(), 2);
    EXPECT_EQ(name(), "nuts");
    tbl.Last();
    EXPECT_EQ(name(), "rivet");
}

TEST_F(DatasetCopies, APostedRowIsOnDiskWhenPostReturns)
{
    // An exclusive handle holds its appends back until it is flushed; a
    // post flushes it.
    tbl.Exclusive = true;
    tbl.Open();
    tbl.Append();
    tbl.FieldByName("NAME")->SetAsString("rivet");
    tbl.Post();
    std::string bytes = fileBytes();
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 4);
    EXPECT_NE(bytes.find("rivet"), std::string::npos);

    // Bulk work posts without waiting and flushes once at its end.
    tbl.SyncEachPost = false;
    tbl.Append();
    tbl.FieldByName("NAME")->SetAsString("pin");
    tbl.Post();
    EXPECT_EQ(static_cast<unsigned char>(fileBytes()[4]), 4);
    tbl.Flush();
    bytes = fileBytes();
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 5);
    EXPECT_NE(bytes.find("pin"), std::string::npos);
}

} // namespace
