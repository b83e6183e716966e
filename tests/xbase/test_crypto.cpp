// Table passwords: encrypted tables read back only with their password, each
// record under its own nonce, and a fresh nonce when pack or zap rewrite the
// file.

#include "platform/xbase/crypto.h"
#include "xbase_fixture.h"

#include <cstring>

namespace kemto::xbase::test {
namespace {

const std::string password = "k3m9x2t7";
const size_t unitsHeader = 32 + 32 * 15 + 1 + 263;
const size_t blockAt = 32 + 32 * 15 + 1;

class CryptoTest : public XBaseTest {
protected:
    void SetUp() override
    {
        XBaseTest::SetUp();
        makeUnits();
        TApollo::EncryptTable(dir.path, "UNITS.DBF", password);
        path = dir.file("UNITS.DBF");
    }
    size_t recordLength() const { return static_cast<size_t>(findLayoutLength()); }
    static int findLayoutLength() { return RecordLayout(findLayout("UNITS.DBF")->fields).RecordLength(); }
    std::string path;
};

TEST_F(CryptoTest, RoundTripWithThePassword)
{
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes[15], 0x01);
    EXPECT_EQ(bytes.find("kelvin"), std::string::npos);
    EXPECT_EQ(bytes.find("meters"), std::string::npos);
    EXPECT_EQ(bytes.size(), unitsHeader + 13 * recordLength() + 1);

    TApollo t;
    t.Open(dir.path, "units.dbf");
    EXPECT_TRUE(t.Encrypted());
    t.SetPassword(password);
    t.SetOrder(t.TagArea("TARGLONG"));
    t.SetScope("Taaaaaa", "Tyzzzzzz");
    t.GoTop();
    EXPECT_EQ(current(t), "acre");
    TApolloEnv::instance().SoftSeek = true;
    EXPECT_TRUE(t.Seek("Tkel"));
    EXPECT_EQ(t.GetNumber(t.FieldIndex("UCODE")), 2);
    EXPECT_TRUE(t.GetLogical(t.FieldIndex("SI")));
    EXPECT_EQ(t.GetDate(t.FieldIndex("CREATION_D")), (Date{2024, 2, 29}));
    // The deleted record keeps its flag, in clear.
    t.SetOrder(0);
    TApolloEnv::instance().Deleted = false;
    t.Go(12);
    EXPECT_TRUE(t.Deleted());
    EXPECT_EQ(bytes[unitsHeader + 11 * recordLength()], '*');

    // Appends and replaces are encrypted too.
    t.Append(unitRecord(t, {"T", "lumens", 14, true, 4}));
    EXPECT_EQ(readFile(path).find("lumens"), std::string::npos);
    t.Close();
    t.Open(dir.path, "UNITS.DBF");
    t.SetPassword(password);
    t.GoBottom();
    EXPECT_EQ(current(t), "lumens");
}

TEST_F(CryptoTest, WrongPasswordFailsBeforeAnyRecordIsRead)
{
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    EXPECT_THROW(t.GoTop(), EXBaseError);
    EXPECT_THROW(t.GetString(1), EXBaseError);
    try {
        t.SetPassword("wrongpw1");
        FAIL();
    } catch (const EWrongPassword& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
    EXPECT_THROW(t.Skip(), EXBaseError);
    // The right one still opens it on the same handle.
    t.SetPassword(password);
    EXPECT_EQ(current(t), "acre");
}

TEST_F(CryptoTest, EachHandleNeedsThePasswordItself)
{
    TApollo a, b;
    a.Open(dir.path, "UNITS.DBF");
    a.SetPassword(password);
    b.Open(dir.path, "UNITS.DBF");
    EXPECT_THROW(b.GoTop(), EXBaseError);
    EXPECT_THROW(b.SetPassword("nope"), EWrongPassword);
}

TEST_F(CryptoTest, ARecordDecryptsAloneUnderItsOwnNonce)
{
    const std::string bytes = readFile(path);
    const auto* area = reinterpret_cast<const unsigned char*>(bytes.data()) + blockAt;
    auto block = detail::readBlock(area, 263);
    ASSERT_TRUE(block.has_value());
    detail::TableKey key(password, block->salt);
    const size_t length = recordLength();
    // Record 3 from its bytes only.
    std::string third = bytes.substr(unitsHeader + 2 * length, length);
    key.cryptRecord(third.data(), third.size(), block->nonce, 3);
    EXPECT_EQ(third.substr(2, 6), "meters");

    // Records 1 and 2 made identical still differ on disk: no shared keystream.
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.SetPassword(password);
    t.Go(1);
    RecordBuffer r = t.Buffer();
    t.Go(2);
    t.Replace(r);
    const std::string after = readFile(path);
    EXPECT_NE(after.substr(unitsHeader + 1, length - 1), after.substr(unitsHeader + length + 1, length - 1));
    // A replace touches only its own record.
    EXPECT_EQ(after.substr(unitsHeader + 2 * length), bytes.substr(unitsHeader + 2 * length));
}

TEST_F(CryptoTest, PackAndZapReencryptUnderAFreshNonce)
{
    const std::string before = readFile(path);
    TApollo t;
    t.Open(dir.path, "UNITS.DBF", true);
    t.SetPassword(password);
    t.Pack();
    const std::string packed = readFile(path);
    EXPECT_EQ(packed[15], 0x01);
    // Same salt and key check, new nonce.
    EXPECT_EQ(packed.substr(blockAt + 6, 16), before.substr(blockAt + 6, 16));
    EXPECT_NE(packed.substr(blockAt + 22, 16), before.substr(blockAt + 22, 16));
    EXPECT_EQ(packed.size(), unitsHeader + 12 * recordLength() + 1);
    t.Close();
    t.Open(dir.path, "UNITS.DBF");
    t.SetPassword(password);
    t.Go(12);
    EXPECT_EQ(current(t), "fortnights");
    t.Close();

    t.Open(dir.path, "UNITS.DBF", true);
    t.SetPassword(password);
    t.Zap();
    const std::string zapped = readFile(path);
    EXPECT_NE(zapped.substr(blockAt + 22, 16), packed.substr(blockAt + 22, 16));
    EXPECT_EQ(zapped.size(), unitsHeader + 1);
    t.Append(unitRecord(t, {"T", "ohms", 1, true, 1}));
    t.Close();
    t.Open(dir.path, "UNITS.DBF");
    EXPECT_THROW(t.SetPassword("x"), EWrongPassword);
    t.SetPassword(password);
    EXPECT_EQ(current(t), "ohms");
}

TEST_F(XBaseTest, ALargeTableDecryptsWholeAndBuildsItsTags)
{
    // Big enough that decryption and the tags are built in slices.
    const long n = 20000;
    TApollo::CreateTable(dir.path, "UNITS.DBF", findLayout("UNITS.DBF")->fields);
    {
        TApollo t;
        t.Open(dir.path, "UNITS.DBF");
        for (long i = 1; i <= n; ++i)
            t.Append(unitRecord(t, {"T", i % 2 ? "odd" : "even", n + 1 - i, i % 3 == 0, 3}));
    }
    TApollo::EncryptTable(dir.path, "UNITS.DBF", password);
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.SetPassword(password);
    t.SetOrder(t.TagArea("CODE"));
    long expected = n, seen = 0;
    for (t.GoTop(); !t.Eof(); t.Skip(), ++seen, --expected)
        ASSERT_EQ(t.RecNo(), expected);
    EXPECT_EQ(seen, n);
    t.Query("SI");
    EXPECT_EQ(t.KeyCount(), n / 3);
}

TEST_F(XBaseTest, PlainTableOpensInClearWhateverPasswordIsSet)
{
    makeUnits();
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.SetPassword("anything");
    EXPECT_FALSE(t.Encrypted());
    EXPECT_EQ(current(t), "acre");
    EXPECT_NE(readFile(t.Path()).find("kelvin"), std::string::npos);
    // Encrypting through the handle uses the password set on it.
    t.Encrypt();
    EXPECT_TRUE(t.Encrypted());
    EXPECT_EQ(current(t), "acre");
    EXPECT_THROW(t.Encrypt(), EXBaseError);
    t.Close();
    t.Open(dir.path, "UNITS.DBF");
    EXPECT_THROW(t.SetPassword("other"), EWrongPassword);
    t.SetPassword("anything");
    EXPECT_EQ(t.RecCount(), 13);
}

} // namespace
} // namespace kemto::xbase::test
