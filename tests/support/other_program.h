#pragma once
// Another running program that holds a table: a child process opens it
// (exclusively or shared) and keeps it open until this object goes. For
// the tests of locks that must hold between processes, not only handles.

#include "platform/xbase/apollo.h"

#include <stdexcept>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace kemto::test {

class TableHeldElsewhere {
public:
    TableHeldElsewhere(const std::string& dir, const std::string& table, bool exclusive = true)
    {
        if (pipe(ready_) != 0 || pipe(done_) != 0)
            throw std::runtime_error("no pipe for the other program");
        child_ = fork();
        if (child_ < 0)
            throw std::runtime_error("the other program could not be started");
        if (child_ == 0) {
            char c = 0;
            xbase::TApollo t; // open until the child ends
            try {
                t.Open(dir, table, exclusive);
                c = 1;
            } catch (...) {
            }
            (void)!write(ready_[1], &c, 1);
            (void)!read(done_[0], &c, 1);
            _exit(0);
        }
        char c = 0;
        if (read(ready_[0], &c, 1) != 1 || c != 1) {
            release();
            throw std::runtime_error("the other program could not open " + table);
        }
    }
    ~TableHeldElsewhere() { release(); }
    TableHeldElsewhere(const TableHeldElsewhere&) = delete;
    TableHeldElsewhere& operator=(const TableHeldElsewhere&) = delete;

    // The other program closes the table and ends.
    void release()
    {
        if (child_ <= 0)
            return;
        char c = 0;
        (void)!write(done_[1], &c, 1);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = 0;
        for (int fd : {ready_[0], ready_[1], done_[0], done_[1]})
            close(fd);
    }

private:
    pid_t child_ = 0;
    int ready_[2] = {-1, -1};
    int done_[2] = {-1, -1};
};

} // namespace kemto::test
