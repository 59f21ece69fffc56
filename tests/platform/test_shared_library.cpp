/*
 * Checks how functions of a shared library are looked up at run time and how a failure is
 * reported. Used directly, a SharedLibrary throws nothing in these tests: a failed lookup leaves a
 * null pointer and a German text in error(). sharedLibraryTable runs a fill function over a whole
 * table and raises that text as an AppError, even if a single function is missing.
 */
#include "platform/SharedLibrary.h"
#include "platform/crypto/LibCrypto.h"
#include "platform/net/LibSsh.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

struct StringFunctions {
    decltype(&::strlen) strlen = nullptr;
    // Borrows the type of strlen only because resolve needs a typed pointer; it must stay null.
    decltype(&::strlen) absent = nullptr;
};

void fillStringFunctions(SharedLibrary& library, StringFunctions& table)
{
    library.resolve(table.strlen, "strlen");
    library.resolve(table.absent, "kvr_function_that_does_not_exist");
}

struct NoFunctions {
    decltype(&::strlen) strlen = nullptr;
};

} // namespace

TEST(SharedLibrary, AMissingLibraryGivesTheGermanTextAndNoFunction)
{
    SharedLibrary library("libkvr-gibt-es-nicht.so.7", QStringLiteral("Die Testbibliothek"));
    // Starts non-null, so the check below proves that resolve itself cleared it.
    decltype(&::strlen) function = &::strlen;
    library.resolve(function, "strlen");
    EXPECT_EQ(function, nullptr);
    EXPECT_EQ(library.error(), QStringLiteral("Die Testbibliothek (libkvr-gibt-es-nicht.so.7) konnte nicht geladen "
                                              "werden. Bitte installieren Sie das Programm erneut."));
}

TEST(SharedLibrary, AMissingFunctionIsNamedAndTheOthersWork)
{
    SharedLibrary library("libc.so.6", QStringLiteral("Die C-Bibliothek"));
    StringFunctions table;
    fillStringFunctions(library, table);
    // Must be an ASSERT: the next line calls through this pointer, and an EXPECT would go on to
    // call null.
    ASSERT_NE(table.strlen, nullptr);
    EXPECT_EQ(table.strlen("Kasse"), 5u);
    EXPECT_EQ(table.absent, nullptr);
    EXPECT_EQ(library.error(), QStringLiteral("Die C-Bibliothek (libc.so.6) enthält die Funktion "
                                              "kvr_function_that_does_not_exist nicht. Bitte installieren Sie das "
                                              "Programm erneut."));
}

// The text the call raised as AppError; empty when it raised nothing.
template <class F>
QString errorText(F call)
{
    // Any other exception passes through and fails the calling test.
    try {
        call();
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}

TEST(SharedLibrary, EveryUseOfAnIncompleteTableRaisesTheText)
{
    const auto fill = [](SharedLibrary& library, NoFunctions& table) { library.resolve(table.strlen, "strlen"); };
    const auto missingLibrary = [&] {
        sharedLibraryTable<NoFunctions>("libkvr-gibt-es-nicht.so.7", QStringLiteral("Die Testbibliothek"), fill);
    };
    // The second round shows that a failed first use leaves no half-filled table that a later call
    // would hand out silently.
    for (int use = 0; use < 2; ++use)
        EXPECT_EQ(errorText(missingLibrary),
                  QStringLiteral("Die Testbibliothek (libkvr-gibt-es-nicht.so.7) konnte nicht geladen werden. Bitte "
                                 "installieren Sie das Programm erneut."));
    // strlen is found here, yet the one absent name is enough to raise.
    EXPECT_TRUE(errorText([] {
                    sharedLibraryTable<StringFunctions>("libc.so.6", QStringLiteral("Die C-Bibliothek"),
                                                        fillStringFunctions);
                }).contains(QStringLiteral("kvr_function_that_does_not_exist")));
}

// The program's own tables name only functions the installed libraries
// export.
TEST(SharedLibrary, TheCryptoAndSshLibrariesHaveEveryFunctionTheProgramCalls)
{
    EXPECT_NO_THROW(crypto::libcrypto());
    EXPECT_NO_THROW(libssh());
}
