#pragma once
// Fixture for tests that start real windows: a temporary program directory
// holding copies of the catalogue tables the build made, and an empty
// temporary settings folder. KEMTO_HOME and XDG_CONFIG_HOME point at them
// for the life of the test, so no test sees another's tables or settings.

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kemto::test {

// The folder where the build writes the program and its catalogue.
QString builtProgramDir();

class ProgramDirFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString programDir() const { return prog_->path(); }
    QString configDir() const { return config_->path(); }
    // The settings file the program writes (Conversion Kemto.ini).
    QString settingsFile() const;

private:
    std::unique_ptr<QTemporaryDir> prog_;
    std::unique_ptr<QTemporaryDir> config_;
    QByteArray oldHome_, oldConfig_;
};

} // namespace kemto::test
