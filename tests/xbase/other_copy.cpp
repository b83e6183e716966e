// A second running copy of the program, as far as its tables go: the tests
// start it as a process of its own to write a table while they hold it.
//
//   other_copy set     DIR TABLE PASSWORD RECNO FIELD VALUE [FIELD VALUE ...]
//   other_copy append  DIR TABLE PASSWORD FIELD VALUE [FIELD VALUE ...]
//   other_copy delete  DIR TABLE PASSWORD RECNO
//   other_copy pack    DIR TABLE PASSWORD
//   other_copy open    DIR TABLE shared|exclusive
//   other_copy hammer  DIR TABLE PASSWORD WHO ROUNDS LOG
//
// Exit status: 0 done, 3 the record was changed by another copy, 4 the table
// is in use, 1 any other failure (its message on stderr).
//
// hammer: ROUNDS times, append a record (KIND "A", TEXT "WHO:round") and edit
// one of the table's first records (KIND "E"): read its TEXT, write TEXT
// "WHO:round" and PREV the TEXT read. Every edit goes to LOG as
//   kept RECNO NEW PREV     or     refused RECNO NEW SHOWN
// where SHOWN is the TEXT the handle shows after the refusal.

#include "platform/xbase/apollo.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>

using namespace kemto::xbase;

namespace {

std::string trimmed(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

void open(TApollo& t, char** argv)
{
    t.Open(argv[2], argv[3]);
    t.SetPassword(argv[4]);
}

void setFields(const TApollo& t, RecordBuffer& r, int argc, char** argv, int from)
{
    for (int i = from; i + 1 < argc; i += 2)
        r.SetString(t.FieldIndex(argv[i]), argv[i + 1]);
}

int hammer(char** argv)
{
    TApollo t;
    open(t, argv);
    const std::string who = argv[5];
    const long rounds = std::atol(argv[6]);
    std::ofstream log(argv[7]);
    const int kind = t.FieldIndex("KIND"), text = t.FieldIndex("TEXT"), prev = t.FieldIndex("PREV");
    long targets = 0;
    for (t.GoTop(); !t.Eof() && trimmed(t.GetString(kind)) == "E"; t.Skip())
        ++targets;
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(who)));
    for (long i = 0; i < rounds; ++i) {
        const std::string id = who + ":" + std::to_string(i);
        RecordBuffer a = t.BlankRecord();
        a.SetString(kind, "A");
        a.SetString(text, id);
        t.Append(a);

        const long recNo = static_cast<long>(rng() % static_cast<unsigned>(targets)) + 1;
        if (rng() % 2)
            t.Refresh();
        t.Go(recNo);
        RecordBuffer e = t.Buffer();
        const std::string before = trimmed(e.GetString(text));
        e.SetString(text, id);
        e.SetString(prev, before);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 300));
        try {
            t.Replace(e);
            log << "kept " << recNo << ' ' << id << ' ' << before << '\n';
        } catch (const ERecordChanged&) {
            log << "refused " << recNo << ' ' << id << ' ' << trimmed(t.GetString(text)) << '\n';
        }
    }
    t.Close();
    return 0;
}

int run(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "hammer" && argc == 8)
        return hammer(argv);
    if (command == "open" && argc == 5) {
        TApollo t;
        t.Open(argv[2], argv[3], std::string(argv[4]) == "exclusive");
        return 0;
    }
    TApollo t;
    if (command == "set" && argc >= 8 && argc % 2 == 0) {
        open(t, argv);
        t.Go(std::atol(argv[5]));
        RecordBuffer r = t.Buffer();
        setFields(t, r, argc, argv, 6);
        t.Replace(r);
    } else if (command == "append" && argc >= 7 && argc % 2 == 1) {
        open(t, argv);
        RecordBuffer r = t.BlankRecord();
        setFields(t, r, argc, argv, 5);
        t.Append(r);
    } else if (command == "delete" && argc == 6) {
        open(t, argv);
        t.Go(std::atol(argv[5]));
        t.Delete();
    } else if (command == "pack" && argc == 5) {
        open(t, argv);
        t.Pack();
    } else {
        std::cerr << "usage: other_copy set|append|delete|pack|open|hammer ...\n";
        return 2;
    }
    t.Close();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const ERecordChanged& e) {
        std::cerr << e.what() << '\n';
        return 3;
    } catch (const ETableInUse& e) {
        std::cerr << e.what() << '\n';
        return 4;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
