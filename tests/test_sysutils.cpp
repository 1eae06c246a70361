// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/sysutils.h>
#include <velmo/valuetext.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The decimal separator is read once when the program starts, so each locale
// is tried in a child process: this test program again, running only the
// disabled test below, which prints what start-up read.

namespace {

// Has to match the suite and test name of the TEST below, because RunChild passes it as the
// filter. After a rename on one side only, the child prints none of the expected keys and the
// callers' at() lookups throw.
constexpr const char* kChildTest = "LocaleChild.DISABLED_PrintStartUpTexts";

// Nothing here sets the separator, so the texts show what start-up chose. Each line has the form
// key=value, which RunChild splits and the tests look up by key.
TEST(LocaleChild, DISABLED_PrintStartUpTexts) {
    std::printf("separator=%s\n", velmo::DecimalSeparator().c_str());
    std::printf("fixp=%s\n", velmo::FormatValueText(1555.25, velmo::dtFixP, 4, "#").c_str());
    std::printf("float=%s\n", velmo::FormatValueText(1555.25, velmo::dtFloat, 6, "#").c_str());
    std::printf("exp=%s\n", velmo::FormatValueText(1555.25, velmo::dtExp, 4, "#").c_str());
}

struct ChildResult {
    // Stays -1 when the child could not start, timed out or crashed, so a check for 0 covers those
    // cases too.
    int exitCode = -1;
    // Google Test writes to the same stream, so its lines that contain '=' (the filter note, for
    // example) land here as well. Look keys up by name and do not rely on the size.
    std::map<std::string, std::string> printed;
    QByteArray errors;
};

// Runs the child with the locale variables replaced by `variables`.
ChildResult RunChild(const std::map<QString, QString>& variables) {
    // The rest of the environment is kept. The locale variables go first, because an LC_ALL
    // inherited from the host would override a row that sets only LANG.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LANG", "LANGUAGE", "LOCPATH"})
        env.remove(name);
    for (const auto& [name, value] : variables) env.insert(name, value);
    QProcess child;
    child.setProcessEnvironment(env);
    // Needs an existing QCoreApplication object, as applicationFilePath() depends on it. Without
    // the first flag the DISABLED_ prefix would keep the test from running even though the filter
    // selects it.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", QString("--gtest_filter=") + kChildTest});
    ChildResult result;
    // After a minute the result goes back with exitCode -1 and no output, and the QProcess
    // destructor kills a child that is still running.
    if (!child.waitForFinished(60000)) return result;
    // After a crash exitCode() means nothing, so that case is mapped to -1.
    result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // Splits at the first '=' only: "fixp=1555,2500" has eq 4 and gives key "fixp" and value
        // "1555,2500". Lines without '=' (eq is -1) or with an empty key are dropped.
        if (eq > 0) result.printed[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
    }
    result.errors = child.readAllStandardError();
    return result;
}

// Locales compiled with localedef into a private directory (LOCPATH), so
// that the tests need none installed.
class LocaleTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. A failure is only noted in missing_, and SetUp
    // then turns it into a skip of each test.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        const QString localedef = QStandardPaths::findExecutable("localedef");
        if (localedef.isEmpty() || !QDir("/usr/share/i18n/locales").exists()) {
            missing_ = "localedef or the locale sources (Debian package locales) are missing";
            return;
        }
        struct Wanted {
            const char* name;
            const char* source;
            const char* charmap;
        };
        // Both ps_AF entries come from one source and differ only in the character set, so
        // start-up must arrive at the same separator from different bytes.
        const Wanted wanted[] = {{"en_US.UTF-8", "en_US", "UTF-8"},
                                 {"de_DE.UTF-8", "de_DE", "UTF-8"},
                                 {"ps_AF.UTF-8", "ps_AF", "UTF-8"},
                                 // One byte per character: the separator is byte 0xAE here.
                                 {"ps_AF.ISIRI-3342", "ps_AF", "ISIRI-3342"}};
        // All jobs are started before the first wait, so they run side by side. QProcess can be
        // neither copied nor moved, hence the pointers.
        std::vector<std::unique_ptr<QProcess>> jobs;
        for (const Wanted& w : wanted) {
            auto job = std::make_unique<QProcess>();
            // -c: ps_AF has names that the one-byte character set lacks; they do not matter here.
            job->start(localedef, {"-c", "-i", w.source, "-f", w.charmap, dir_->filePath(w.name)});
            jobs.push_back(std::move(job));
        }
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            jobs[i]->waitForFinished(120000);
            // Success is judged by the LC_NUMERIC file and not by the exit code, since localedef
            // may return nonzero for mere warnings. If several locales fail, missing_ names the
            // last one.
            if (!QFile::exists(dir_->filePath(QString(wanted[i].name) + "/LC_NUMERIC")))
                missing_ = std::string("localedef could not make ") + wanted[i].name;
        }
        // A locale whose numeric data is garbage.
        QDir(dir_->path()).mkpath("xx_XX.UTF-8");
        // The directory has to exist by now, because QFile::open creates files but no directories.
        for (const char* category : {"LC_NUMERIC", "LC_CTYPE"}) {
            QFile garbage(dir_->filePath(QString("xx_XX.UTF-8/") + category));
            garbage.open(QIODevice::WriteOnly);
            garbage.write(QByteArray(512, '\x5A'));
        }
    }
    // Deletes the directory and the compiled locales with it, so no child may run after this.
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!missing_.empty()) GTEST_SKIP() << "no test locales: " << missing_;
    }

    static QString LocalePath() { return dir_->path(); }

private:
    // Static because Google Test builds a new fixture object for each test, while the locales are
    // made once for the suite.
    static inline std::unique_ptr<QTemporaryDir> dir_;
    // Empty as long as every wanted locale was built.
    static inline std::string missing_;
};

// Starts one child per row and derives all expected texts from the row's separator. The ISIRI-3342
// row shows the conversion: the locale stores one byte, but the program must print U+066B as the
// two UTF-8 bytes D9 AB.
TEST_F(LocaleTest, StartUpTakesTheSeparatorWholeFromTheLocale) {
    struct Row {
        const char* what;
        std::map<QString, QString> variables;
        std::string separator;
    };
    const Row rows[] = {
        {"point", {{"LC_ALL", "en_US.UTF-8"}}, "."},
        {"comma", {{"LC_ALL", "de_DE.UTF-8"}}, ","},
        {"two bytes in UTF-8", {{"LC_ALL", "ps_AF.UTF-8"}}, "\u066B"},
        {"one byte in the locale's own character set", {{"LC_ALL", "ps_AF.ISIRI-3342"}}, "\u066B"},
        {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, ","},
        {"LC_NUMERIC before LANG",
         {{"LC_NUMERIC", "ps_AF.UTF-8"}, {"LANG", "de_DE.UTF-8"}},
         "\u066B"},
        {"LC_ALL before LC_NUMERIC",
         {{"LC_ALL", "en_US.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}},
         "."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::map<QString, QString> variables = r.variables;
        // RunChild removes an inherited LOCPATH, so the private directory has to be passed with
        // every call.
        variables["LOCPATH"] = LocalePath();
        const ChildResult child = RunChild(variables);
        // Must be an ASSERT: after a failed run printed may be empty, and at() below would throw.
        ASSERT_EQ(child.exitCode, 0) << child.errors.toStdString();
        const std::string& s = r.separator;
        EXPECT_EQ(child.printed.at("separator"), s);
        EXPECT_EQ(child.printed.at("fixp"), "1555" + s + "2500");
        EXPECT_EQ(child.printed.at("float"), "1555" + s + "25");
        // Four significant digits of 1555.25 leave 1.555, while the six asked for in the float
        // line keep the value whole.
        EXPECT_EQ(child.printed.at("exp"), "1" + s + "555E+003");
    }
}

TEST_F(LocaleTest, AnUnknownOrBrokenLocaleFallsBackToThePointQuietly) {
    const std::map<QString, QString> settings[] = {
        {{"LC_ALL", "xy_ZW.UTF-8"}},
        {{"LC_ALL", "no such locale at all"}},
        {{"LC_NUMERIC", "../../../../etc/passwd"}},
        {{"LC_ALL", "xx_XX.UTF-8"}},  // present, but garbage
        {{"LANG", "de_DE.NOT-A-CHARSET"}},
    };
    for (std::map<QString, QString> variables : settings) {
        // Every setting holds one variable, so the first entry describes it fully.
        SCOPED_TRACE(variables.begin()->second.toStdString());
        variables["LOCPATH"] = LocalePath();
        const ChildResult child = RunChild(variables);
        ASSERT_EQ(child.exitCode, 0) << child.errors.toStdString();
        EXPECT_EQ(child.printed.at("separator"), ".");
        EXPECT_EQ(child.printed.at("fixp"), "1555.2500");
        // At most a line or two from the C library or Qt, never one per use.
        EXPECT_LE(child.errors.count('\n'), 2) << child.errors.toStdString();
    }
}

// Arguments fill the %s marks from left to right. With too few arguments, the marks left over stay
// in the text as they are.
TEST(Texts, MessagesFillPlaceholdersInOrder) {
    EXPECT_EQ(velmo::FormatMessage("Cannot assign a %s to a %s", {"nil", "TVelmo"}),
              "Cannot assign a nil to a TVelmo");
    EXPECT_EQ(velmo::FormatMessage("%s and %s", {"one"}), "one and %s");
}

// The first text has three characters in six bytes, and cutting it to two characters leaves four
// bytes. A limit beyond the end returns the text unchanged.
TEST(Texts, CutsCountCodePoints) {
    EXPECT_EQ(velmo::Utf8Left("\u00DC\u00C4\u00A7", 2), "\u00DC\u00C4");
    EXPECT_EQ(velmo::Utf8Left("abc", 5), "abc");
    EXPECT_EQ(velmo::Utf8Length("\u00DC\u00C4x"), 3u);
}

// A byte that is not part of a whole, well-formed UTF-8 character counts as
// a character of its own, so that no text escapes a cut.
TEST(Texts, BytesOutsideWholeCharactersCountOneEach) {
    // 0x80 can only continue a character, so without a lead byte each of the 200 counts as one.
    const std::string stray(200, '\x80');
    const struct {
        const char* name;
        std::string text;
        // Counted in characters, not bytes: the four-byte row has eight bytes and length 2. When
        // adding rows, do not let a hex digit follow a \x escape directly, as the compiler would
        // take it into the escape; g, Z and x end it.
        std::size_t length;
        std::size_t cut;  // characters kept
        std::string kept;
    } rows[] = {
        {"stray continuation bytes", stray, 200, 50, std::string(50, '\x80')},
        {"lead byte without its continuation", "\xC3gh", 3, 2, "\xC3g"},
        {"three-byte character cut short", "\xE2\x82Z\u20AC", 4, 3, "\xE2\x82Z"},
        {"whole characters after a stray byte", "a\x80\u00DC\U0001F600", 4, 3, "a\x80\u00DC"},
        {"overlong form", "\xC0\x80x", 3, 2, "\xC0\x80"},
        {"encoded surrogate", "\xED\xA0\x80", 3, 1, "\xED"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 4, 2, "\xF4\x90"},
        {"lone lead bytes", "\xFF\xFE", 2, 1, "\xFF"},
        {"four-byte character", "\U0001F600\U0010FFFF", 2, 1, "\U0001F600"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(velmo::Utf8Length(r.text), r.length);
        EXPECT_EQ(velmo::Utf8Left(r.text, r.cut), r.kept);
        // A cut at the full length must change nothing, which ties Utf8Left and Utf8Length to the
        // same way of counting.
        EXPECT_EQ(velmo::Utf8Left(r.text, r.length), r.text);
    }
    // If stray bytes were not counted, the whole megabyte would come back here.
    EXPECT_EQ(velmo::Utf8Left(std::string(1 << 20, '\x80'), 50).size(), 50u);
}

}  // namespace
