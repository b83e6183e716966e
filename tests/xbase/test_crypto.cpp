// Sealed tables: records read back only with their password, each sealed
// under a nonce of its own, bound to its place; a damaged byte anywhere ends
// in the damage error, never in other content.

#include "platform/xbase/crypto.h"
#include "xbase_fixture.h"

#include <cstring>
#include <functional>

namespace kemto::xbase::test {
namespace {

const std::string password = "k3m9x2t7";
// UNITS.DBF has 15 fields; the seal field makes 16.
const size_t unitsHeader = 32 + 32 * 16 + 1 + 263;
const size_t blockAt = 32 + 32 * 16 + 1;

size_t unitsRecordLength() { return static_cast<size_t>(RecordLayout(findLayout("UNITS.DBF")->fields).RecordLength()); }

class CryptoTest : public XBaseTest {
protected:
    void SetUp() override
    {
        XBaseTest::SetUp();
        makeUnits();
        TApollo::EncryptTable(dir.path, "UNITS.DBF", password);
        path = dir.file("UNITS.DBF");
    }
    // As the file keeps it: the fields and the seal field.
    static size_t storedLength() { return unitsRecordLength() + detail::sealFieldLength; }
    std::string storedRecord(const std::string& bytes, uint32_t recNo) const
    {
        return bytes.substr(unitsHeader + (recNo - 1) * storedLength(), storedLength());
    }
    std::string nonceOf(const std::string& bytes, uint32_t recNo) const
    {
        return storedRecord(bytes, recNo).substr(unitsRecordLength(), detail::nonceLength);
    }
    std::string path;
};

TEST_F(CryptoTest, RoundTripWithThePassword)
{
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes[15], 0x01);
    EXPECT_EQ(bytes.find("kelvin"), std::string::npos);
    EXPECT_EQ(bytes.find("meters"), std::string::npos);
    EXPECT_EQ(bytes.size(), unitsHeader + 13 * storedLength() + 1);
    // The seal field is the header's last descriptor, flagged as a system field.
    EXPECT_EQ(bytes.substr(32 + 32 * 15, 8), "_KMTSEAL");
    EXPECT_EQ(bytes[32 + 32 * 15 + 11], '0');

    TApollo t;
    t.Open(dir.path, "units.dbf");
    EXPECT_TRUE(t.Encrypted());
    t.SetPassword(password);
    // The layers above see the table's own fields only.
    EXPECT_EQ(t.FieldCount(), 15);
    EXPECT_EQ(static_cast<size_t>(t.Layout().RecordLength()), unitsRecordLength());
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
    EXPECT_EQ(bytes[unitsHeader + 11 * storedLength()], '*');

    // Appends and replaces are sealed too.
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
        EXPECT_NE(std::string(e.what()).find("the table itself is sound"), std::string::npos) << e.what();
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

TEST_F(CryptoTest, ARecordOpensAloneUnderItsOwnSeal)
{
    const std::string bytes = readFile(path);
    const auto* area = reinterpret_cast<const unsigned char*>(bytes.data()) + blockAt;
    ASSERT_EQ(detail::blockKind(area, 263), detail::BlockKind::Current);
    detail::TableKey key(password, detail::readBlock(area).salt);
    const size_t length = unitsRecordLength();
    std::string plain(length, '\0');
    const std::string third = storedRecord(bytes, 3);
    ASSERT_TRUE(key.open(third.data(), length, 3, plain.data()));
    EXPECT_EQ(plain.substr(2, 6), "meters");
    // Bound to its number: the same bytes do not open as record 4.
    EXPECT_FALSE(key.open(third.data(), length, 4, plain.data()));
}

TEST_F(CryptoTest, NoTwoWritesShareANonce)
{
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.SetPassword(password);
    // Two records of equal content, appended one after the other.
    const RecordBuffer twin = unitRecord(t, {"T", "candelas", 20, true, 4});
    t.Append(twin);
    t.Append(twin);
    const std::string appended = readFile(path);
    EXPECT_NE(nonceOf(appended, 14), nonceOf(appended, 15));
    EXPECT_NE(storedRecord(appended, 14).substr(1, unitsRecordLength() - 1),
              storedRecord(appended, 15).substr(1, unitsRecordLength() - 1));

    // One record written twice in place with the same content: two nonces,
    // and ciphertexts whose XOR is not the XOR of the contents (zero).
    t.Go(3);
    RecordBuffer r = t.Buffer();
    t.Replace(r);
    const std::string once = readFile(path);
    t.Replace(t.Buffer());
    const std::string twice = readFile(path);
    EXPECT_NE(nonceOf(once, 3), nonceOf(twice, 3));
    const std::string a = storedRecord(once, 3), b = storedRecord(twice, 3);
    size_t equalBytes = 0;
    for (size_t i = 1; i < unitsRecordLength(); ++i)
        equalBytes += a[i] == b[i];
    EXPECT_LT(equalBytes, unitsRecordLength() / 16) << "the two ciphertexts share keystream";
    // A write in place touches only its own record.
    EXPECT_EQ(twice.substr(unitsHeader + 3 * storedLength()), once.substr(unitsHeader + 3 * storedLength()));
}

// The widest table there is, 255 fields, keeps them all once sealed: the
// seal field comes on top.
TEST_F(XBaseTest, TheWidestTableIsSealedAndReadBack)
{
    std::vector<FieldDef> fields;
    for (int i = 1; i <= 255; ++i)
        fields.push_back({"F" + std::to_string(i), 'C', 3, 0});
    TApollo::CreateTable(dir.path, "WIDE", fields);
    TApollo::EncryptTable(dir.path, "WIDE", password);
    TApollo t;
    t.Open(dir.path, "WIDE");
    t.SetPassword(password);
    RecordBuffer r = t.BlankRecord();
    r.SetString(254, "end");
    t.Append(r);
    t.Close();
    t.Open(dir.path, "WIDE");
    EXPECT_TRUE(t.Encrypted());
    t.SetPassword(password);
    ASSERT_EQ(t.FieldCount(), 255);
    EXPECT_EQ(t.GetString(254), "end");
}

TEST_F(CryptoTest, PackAndZapSealAnewUnderAFreshSalt)
{
    const std::string before = readFile(path);
    TApollo t;
    t.Open(dir.path, "UNITS.DBF", true);
    t.SetPassword(password);
    t.Pack();
    const std::string packed = readFile(path);
    EXPECT_EQ(packed[15], 0x01);
    EXPECT_NE(packed.substr(blockAt + 6, 16), before.substr(blockAt + 6, 16));
    EXPECT_EQ(packed.size(), unitsHeader + 12 * storedLength() + 1);
    // Record 12 of the old file (fortnights, now 12 in the new one too) is
    // not valid in the new file: the salt is bound into every seal.
    std::string moved = packed;
    moved.replace(unitsHeader + 11 * storedLength(), storedLength(), storedRecord(before, 13));
    t.Close();
    t.Open(dir.path, "UNITS.DBF");
    t.SetPassword(password);
    t.Go(12);
    EXPECT_EQ(current(t), "fortnights");
    t.Close();
    writeFile(path, moved);
    t.Open(dir.path, "UNITS.DBF");
    EXPECT_THROW(t.SetPassword(password), ETableDamaged);
    t.Close();
    writeFile(path, packed);

    t.Open(dir.path, "UNITS.DBF", true);
    t.SetPassword(password);
    t.Zap();
    const std::string zapped = readFile(path);
    EXPECT_NE(zapped.substr(blockAt + 6, 16), packed.substr(blockAt + 6, 16));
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
    // Big enough that the seals are opened and the tags built in slices.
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
    // A text tag: by name, then by record number.
    t.SetOrder(t.TagArea("LONGDESC"));
    std::pair<std::string, long> last{"", 0};
    seen = 0;
    for (t.GoTop(); !t.Eof(); t.Skip(), ++seen) {
        const std::pair<std::string, long> now{current(t), t.RecNo()};
        ASSERT_LT(last, now);
        last = now;
    }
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

// ------------------------------------------------------------ damage

// Three small sealed records, one of them deleted.
class SealedDamage : public XBaseTest {
protected:
    void SetUp() override
    {
        XBaseTest::SetUp();
        TApollo::CreateTable(dir.path, "SEALED", {{"NAME", 'C', 6, 0}, {"AMOUNT", 'N', 4, 0}});
        {
            TApollo t;
            t.Open(dir.path, "SEALED");
            for (int i = 1; i <= 3; ++i) {
                RecordBuffer r = t.BlankRecord();
                r.SetString(0, "row" + std::to_string(i));
                r.SetNumber(1, i * 11);
                t.Append(r);
            }
            t.Go(2);
            t.Delete();
        }
        TApollo::EncryptTable(dir.path, "SEALED", password);
        file = dir.file("SEALED.dbf");
        sound = readFile(file);
        content = contentOf(sound);
    }

    // Every record as the layers above get it, deleted ones included; empty
    // when the table does not open.
    std::string contentOf(const std::string& bytes, std::string* error = nullptr, bool* damageError = nullptr)
    {
        writeFile(file, bytes);
        TApolloEnv::instance().Deleted = false;
        std::string out;
        try {
            TApollo t;
            t.Open(dir.path, "SEALED");
            t.SetPassword(password);
            out = std::to_string(t.RecCount()) + ":";
            for (t.GoTop(); !t.Eof(); t.Skip())
                out += t.Buffer().Raw() + "|";
        } catch (const ETableDamaged& e) {
            if (error)
                *error = e.what();
            if (damageError)
                *damageError = true;
            out.clear();
        } catch (const EXBaseError& e) {
            if (error)
                *error = e.what();
            out.clear();
        }
        TApolloEnv::instance().Deleted = true;
        return out;
    }

    std::string file, sound, content;
};

TEST_F(SealedDamage, EveryFlippedBitOpensTheSameOrGivesTheDamageError)
{
    ASSERT_FALSE(content.empty());
    // Only these bytes may change without the table changing: the date, the
    // change counter, the unused rest of the backlink and the end mark.
    const size_t blockEnd = 32 + 32 * 3 + 1 + detail::cryptoBlockSize, header = 32 + 32 * 3 + 1 + 263;
    auto mayOpen = [&](size_t byte) {
        return (byte >= 1 && byte <= 3) || (byte >= 16 && byte <= 19) || (byte >= blockEnd && byte < header)
               || byte == sound.size() - 1;
    };
    for (size_t byte = 0; byte < sound.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string copy = sound;
            copy[byte] = static_cast<char>(copy[byte] ^ (1 << bit));
            std::string error;
            bool damageError = false;
            const std::string got = contentOf(copy, &error, &damageError);
            if (got.empty()) {
                ASSERT_TRUE(damageError) << "byte " << byte << " bit " << bit << ": " << error;
                ASSERT_NE(error.find(file), std::string::npos) << error;
                ASSERT_NE(error.find("damaged"), std::string::npos) << error;
                ASSERT_FALSE(mayOpen(byte)) << "byte " << byte << " bit " << bit << ": " << error;
            } else {
                ASSERT_EQ(got, content) << "byte " << byte << " bit " << bit << " opened with other content";
                ASSERT_TRUE(mayOpen(byte)) << "byte " << byte << " bit " << bit << " went unnoticed";
            }
        }
    }
}

struct Tamper {
    const char* name;
    // Changes the sound file; `other` is a second table sealed with the same
    // password.
    std::function<void(std::string& bytes, const std::string& other, size_t header, size_t length)> change;
    const char* says;
};

void PrintTo(const Tamper& c, std::ostream* os) { *os << c.name; }

const Tamper tampers[] = {
    {"RecordsSwapped",
     [](std::string& b, const std::string&, size_t h, size_t l) {
         std::string first = b.substr(h, l);
         b.replace(h, l, b.substr(h + l, l));
         b.replace(h + l, l, first);
     },
     "record 1 fails its seal"},
    {"RecordCopiedOverAnother",
     [](std::string& b, const std::string&, size_t h, size_t l) { b.replace(h + 2 * l, l, b.substr(h, l)); },
     "record 3 fails its seal"},
    {"RecordFromAnotherTable",
     [](std::string& b, const std::string& other, size_t h, size_t l) { b.replace(h, l, other.substr(h, l)); },
     "record 1 fails its seal"},
    {"DeleteFlagCleared", [](std::string& b, const std::string&, size_t h, size_t l) { b[h + l] = ' '; },
     "record 2 fails its seal"},
    {"CountLoweredWithItsDigestMadeAgain",
     [](std::string& b, const std::string&, size_t h, size_t l) {
         // Whoever lacks the password can make the digest again, not the seal.
         b[4] = 2;
         b.resize(h + 2 * l);
         b += '\x1A';
         const size_t at = 32 + 32 * 3 + 1;
         std::string covered = detail::coveredHeader(b, at);
         const detail::Bytes16 digest = detail::headerDigest(covered);
         std::memcpy(&b[at + 38], digest.data(), 16);
     },
     "header fails its seal"},
};

class SealedTamper : public SealedDamage, public ::testing::WithParamInterface<Tamper> {};

TEST_P(SealedTamper, IsCaughtAndNamed)
{
    TApollo::CreateTable(dir.path, "OTHER", {{"NAME", 'C', 6, 0}, {"AMOUNT", 'N', 4, 0}});
    {
        TApollo t;
        t.Open(dir.path, "OTHER");
        RecordBuffer r = t.BlankRecord();
        r.SetString(0, "other");
        t.Append(r);
    }
    TApollo::EncryptTable(dir.path, "OTHER", password);
    std::string bytes = sound;
    GetParam().change(bytes, readFile(dir.file("OTHER.dbf")), 32 + 32 * 3 + 1 + 263, 11 + detail::sealFieldLength);
    std::string error;
    bool damageError = false;
    EXPECT_EQ(contentOf(bytes, &error, &damageError), "");
    EXPECT_TRUE(damageError) << error;
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Seals, SealedTamper, ::testing::ValuesIn(tampers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SealedDamage, ARecordThatFailsItsSealLeavesNothingToRead)
{
    std::string bytes = sound;
    bytes[32 + 32 * 3 + 1 + 263 + 3] ^= 0x01; // inside record 1's fields
    writeFile(file, bytes);
    TApollo t;
    t.Open(dir.path, "SEALED");
    EXPECT_THROW(t.SetPassword(password), ETableDamaged);
    EXPECT_THROW(t.GoTop(), EXBaseError);
    EXPECT_THROW(t.Append(t.BlankRecord()), EXBaseError);
    // Asking again finds the same damage.
    EXPECT_THROW(t.SetPassword(password), ETableDamaged);
    EXPECT_EQ(readFile(file), bytes);
}

TEST_F(SealedDamage, ATableOfTheEarlierFormIsNamedAndRefused)
{
    // The earlier form marked its block "KMTX" with format 1.
    std::string bytes = sound;
    bytes[32 + 32 * 3 + 1 + 5] = 1;
    std::string error;
    EXPECT_EQ(contentOf(bytes, &error), "");
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find("earlier form"), std::string::npos) << error;
}

} // namespace
} // namespace kemto::xbase::test
