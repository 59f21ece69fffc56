// The links between documents and bookings that the booking screen keeps.

#include "ProgramEnvironment.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Master.h"
#include "platform/sql/Database.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class DokuBuchungenTest : public DataModuleTest {
protected:
    static constexpr qint64 kPeriode = Q_INT64_C(2401000004711);
    static constexpr qint64 kAnderePeriode = Q_INT64_C(2301000004711);

    void SetUp() override
    {
        DataModuleTest::SetUp();
        for (const qint64 p : {kPeriode, kAnderePeriode})
            env->db().exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer) values (?, 4711)"), {p});
        AktVereinsstammID = kPeriode;
        doku = std::make_unique<TFrame_Doku_Master>();
        Frame_Doku_Master = doku.get();
    }

    void TearDown() override
    {
        doku.reset();
        DataModuleTest::TearDown();
    }

    void dokument(int id, const QString& flag, qint64 periode, const QString& modulId)
    {
        env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                      "dateiname_server, modul_id) values (?, ?, ?, ?, ?, ?, ?)"),
                       {id, flag, periode, id, QStringLiteral("Beleg%1.pdf").arg(id),
                        QStringLiteral("BELEG%1.PDF").arg(id), modulId});
    }

    QString zeile(int id)
    {
        return env->db()
            .scalar(QStringLiteral("select actionflag || ' ' || ifnull(modul_id, '') from dokumente where id = ?"), {id})
            .toString();
    }

    std::unique_ptr<TFrame_Doku_Master> doku;
};

TEST_F(DokuBuchungenTest, ThePostedBookingTakesTheTemporaryDocumentsOfItsPeriod)
{
    dokument(1, QStringLiteral("T"), kPeriode, QStringLiteral("2401000004711-2024-03-15 10:00:00.000"));
    dokument(2, QStringLiteral("T"), kPeriode, QStringLiteral("2401000004711KEINEZUORDNUNG"));
    dokument(3, QStringLiteral("T"), kAnderePeriode, QStringLiteral("2301000004711-2023-03-15 10:00:00.000"));
    dokument(4, QStringLiteral("I"), kPeriode, QStringLiteral("2401000004711000002"));
    EXPECT_TRUE(doku->TempModulIDErsetzen(QStringLiteral("2401000004711000007")));
    EXPECT_EQ(zeile(1), QStringLiteral("U 2401000004711000007"));
    EXPECT_EQ(zeile(2), QStringLiteral("U 2401000004711000007"));
    EXPECT_EQ(zeile(3), QStringLiteral("T 2301000004711-2023-03-15 10:00:00.000"));
    EXPECT_EQ(zeile(4), QStringLiteral("I 2401000004711000002"));
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(DokuBuchungenTest, TheDocumentsOfAReplacedBookingFollowItUnlessDeleted)
{
    dokument(1, QStringLiteral("I"), kPeriode, QStringLiteral("2401000004711000002"));
    dokument(2, QStringLiteral("D"), kPeriode, QStringLiteral("2401000004711000002"));
    dokument(3, QStringLiteral("U"), kPeriode, QStringLiteral("2401000004711000003"));
    dokument(4, QStringLiteral("U"), kPeriode, QStringLiteral("x' or '1'='1"));
    EXPECT_TRUE(doku->AlteModulIDErsetzen(QStringLiteral("2401000004711000002"), QStringLiteral("2401000004711000009")));
    EXPECT_EQ(zeile(1), QStringLiteral("U 2401000004711000009"));
    EXPECT_EQ(zeile(2), QStringLiteral("D 2401000004711000002"));
    EXPECT_EQ(zeile(3), QStringLiteral("U 2401000004711000003"));
    // An id is a value, never part of the statement.
    EXPECT_TRUE(doku->AlteModulIDErsetzen(QStringLiteral("x' or '1'='1"), QStringLiteral("frei")));
    EXPECT_EQ(zeile(4), QStringLiteral("U frei"));
    EXPECT_EQ(zeile(3), QStringLiteral("U 2401000004711000003"));
}

TEST_F(DokuBuchungenTest, WithoutTemporaryDocumentsNothingIsRemovedOrSaid)
{
    dokument(1, QStringLiteral("T"), kAnderePeriode, QStringLiteral("2301000004711-x"));
    EXPECT_TRUE(doku->TempModulIDLoeschen(false));
    EXPECT_TRUE(env->messages().texts.isEmpty());
    EXPECT_EQ(zeile(1), QStringLiteral("T 2301000004711-x"));
}

TEST_F(DokuBuchungenTest, AFailingUpdateIsShownWithItsNumber)
{
    env->db().exec(QStringLiteral("alter table dokumente rename to dokumente_weg"));
    EXPECT_FALSE(doku->TempModulIDErsetzen(QStringLiteral("1")));
    EXPECT_FALSE(doku->AlteModulIDErsetzen(QStringLiteral("1"), QStringLiteral("2")));
    ASSERT_EQ(env->messages().texts.size(), 2);
    for (const auto& [text, nummer] : {std::pair{env->messages().texts[0], 7788}, std::pair{env->messages().texts[1], 7787}}) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("Es ist ein Fehler aufgetreten.\n\nBitte führen Sie die Funktion "
                                                   "erneut durch.\n\nFehlernummer: %1\n\nFehler: ")
                                        .arg(nummer)))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nFalls das Problem weiter auftritt, kontaktieren Sie die Hotline "
                                                 "der KVR-Software.")));
    }
}

} // namespace
