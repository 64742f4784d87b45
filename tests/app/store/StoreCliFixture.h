/*
 * SetUp makes the folder that File builds paths in, and TearDown deletes it with its contents. Run
 * returns the program's exit code and leaves its text in m_out and m_err, which hold the latest
 * run only.
 */
#pragma once
// Runs invest-store in-process against files in a fresh folder per test, keeping what it wrote.

#include "app/store/StoreCli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

class StoreCliFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "invest-store-cli-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs the string's own buffer.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    int Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), "invest-store");
        std::vector<const char*> argv;
        // These pointers borrow from args, which must not change until the call returns.
        for (const auto& a : args)
            argv.push_back(a.c_str());
        m_out.str("");
        m_err.str("");
        return RunInvestStore(static_cast<int>(argv.size()), argv.data(), m_out, m_err);
    }
    std::string File(const char* name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
    std::ostringstream m_out, m_err;
};
