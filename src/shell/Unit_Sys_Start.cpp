#include "shell/Unit_Sys_Start.h"

#include "shell/Placeholders.h"

#include <QHeaderView>

TFrame_Sys_Start* Frame_Sys_Start = nullptr;

namespace sys_start_detail {

TText* beschriftung(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* t = makeControl<TText>(parent, "Text_Beschriftung", text);
    t->setGeometry(x, y, w, 22);
    return t;
}

TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(x, y, 226, 38);
    return b;
}

} // namespace sys_start_detail

TFrame_Sys_Start::TFrame_Sys_Start(QWidget* parent) : TFrame(parent)
{
    using namespace sys_start_detail;
    setObjectName(QStringLiteral("Frame_Sys_Start"));
    Rectangle_Background = makePanel(this, "Rectangle_Background", 1000, 580);

    Text_Liste_Vereine = makeHeading(Rectangle_Background, "Text_Liste_Vereine",
                                     QStringLiteral("Liste der registrierten Mandanten"), 14);
    Text_Liste_Vereine->setGeometry(24, 20, 470, 30);
    StringGrid_Vereine = makeControl<TStringGrid>(Rectangle_Background, "StringGrid_Vereine", 7);
    StringGrid_Vereine->setGeometry(24, 56, 470, 230);
    StringGrid_Vereine->setHorizontalHeaderLabels(
        {QStringLiteral("Nummer"), QStringLiteral("Mandantenname"), QStringLiteral("Status")});
    StringGrid_Vereine->setColumnWidth(0, 90);
    StringGrid_Vereine->setColumnWidth(1, 280);
    StringGrid_Vereine->setColumnWidth(2, 90);
    for (int c = 3; c < 7; ++c)
        StringGrid_Vereine->setColumnHidden(c, true);
    Text_StartMac = makeControl<TText>(Rectangle_Background, "Text_StartMac");
    Text_StartMac->setGeometry(24, 56, 470, 230);
    Text_StartMac->hide();

    beschriftung(Rectangle_Background, QStringLiteral("Nutzername"), 24, 298, 470);
    Edit_Start_Benutzername = makeControl<TEdit>(Rectangle_Background, "Edit_Start_Benutzername");
    Edit_Start_Benutzername->setMaxLength(40);
    Edit_Start_Benutzername->setPlaceholderText(QStringLiteral("(geben Sie hier Ihren Vor- und Nachnamen ein)"));
    Edit_Start_Benutzername->setGeometry(24, 322, 470, 30);
    beschriftung(Rectangle_Background, QStringLiteral("Anwendungspasswort"), 24, 360, 200);
    Edit_Start_Anwednungspasswort = makeControl<TEdit>(Rectangle_Background, "Edit_Start_Anwednungspasswort");
    Edit_Start_Anwednungspasswort->setMaxLength(30);
    Edit_Start_Anwednungspasswort->setEchoMode(QLineEdit::Password);
    Edit_Start_Anwednungspasswort->setGeometry(24, 384, 470, 30);
    Text_Passwort_aendern = makeControl<TText>(Rectangle_Background, "Text_Passwort_aendern",
                                               QStringLiteral("Anwendungspasswort ändern"));
    Text_Passwort_aendern->setFontColor(Farbe::Dunkelrot);
    Text_Passwort_aendern->setWordWrap(false);
    Text_Passwort_aendern->setGeometry(234, 360, 260, 22);
    Text_Passwort_aendern->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Layout_Bt_Verein_angelegt = makeControl<TLayout>(Rectangle_Background, "Layout_Bt_Verein_angelegt");
    Layout_Bt_Verein_angelegt->setGeometry(24, 428, 470, 140);
    CornerButton_Start_Verein_laden = knopf(Layout_Bt_Verein_angelegt, "CornerButton_Start_Verein_laden",
                                            QStringLiteral("Markierten Mandant laden"), 0, 0);
    CornerButton_Start_Passwort = knopf(Layout_Bt_Verein_angelegt, "CornerButton_Start_Passwort",
                                        QStringLiteral("Nutzer und Passwörter"), 244, 0);
    CornerButton_Start_Neuen_Verein = knopf(Layout_Bt_Verein_angelegt, "CornerButton_Start_Neuen_Verein",
                                            QStringLiteral("Neuen Mandant registrieren"), 0, 48);
    CornerButton_Start_Hilfe = knopf(Layout_Bt_Verein_angelegt, "CornerButton_Start_Hilfe",
                                     QStringLiteral("Hilfe / Videos"), 244, 48);
    CB_Fernwartung = knopf(Layout_Bt_Verein_angelegt, "CB_Fernwartung", QStringLiteral("Fernwartung"), 0, 96);
    CB_Beenden = knopf(Layout_Bt_Verein_angelegt, "CB_Beenden", QStringLiteral("Beenden"), 244, 96);
    Layout_Bt_Verein_nicht_angelegt = makeControl<TLayout>(Rectangle_Background, "Layout_Bt_Verein_nicht_angelegt");
    Layout_Bt_Verein_nicht_angelegt->setGeometry(24, 428, 470, 140);
    CB_NochKeinVerein_NeuenVerein = knopf(Layout_Bt_Verein_nicht_angelegt, "CB_NochKeinVerein_NeuenVerein",
                                          QStringLiteral("Neuen Mandant registrieren"), 0, 0);
    CB_NochKeinVerein_Hilfe = knopf(Layout_Bt_Verein_nicht_angelegt, "CB_NochKeinVerein_Hilfe",
                                    QStringLiteral("Hilfe / Videos"), 244, 0);
    CB_NochKeinVerein_Beenden = knopf(Layout_Bt_Verein_nicht_angelegt, "CB_NochKeinVerein_Beenden",
                                      QStringLiteral("Beenden"), 0, 48);
    Layout_Bt_Verein_nicht_angelegt->hide();

    Rectangle_Hilfe = makeControl<TRectangle>(Rectangle_Background, "Rectangle_Hilfe");
    Rectangle_Hilfe->setFillColor(Farbe::Schneeweiss);
    Rectangle_Hilfe->setGeometry(520, 20, 452, 536);
    TextAchtung = makeHeading(Rectangle_Hilfe, "TextAchtung", QStringLiteral("Willkommen"), 16);
    TextAchtung->setGeometry(20, 16, 412, 32);
    const char* const hinweise[] = {
        "Im Rollbalken auf der linken Seite sehen Sie sämtliche Mandanten, die derzeit im Programm registriert sind. ",
        "Sofern Sie das erste Mal mit dem Programm arbeiten, empfehlen wir Ihnen das Video anzuschauen, in dem die "
        "Funktionen des Programms erklärt werden. Klicken Sie hierzu auf den Button \"Hilfe / Videos\".",
        "Durch einen Klick auf den Button \"Nutzer und Passwörter\" können zusätzliche Nutzer angelegt, bzw. "
        "Passwörter geändert werden.",
        "Um einen Mandanten zu laden, markieren Sie ihn in der Liste, geben Ihren Namen und Ihr "
        "Anwendungspasswort ein und klicken auf \"Markierten Mandant laden\".",
    };
    int y = 64;
    for (const char* h : hinweise) {
        auto* t = makeControl<TText>(Rectangle_Hilfe, "Text_Hinweis", QString::fromUtf8(h));
        t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const int hoehe = t->heightForWidth(412);
        t->setGeometry(20, y, 412, hoehe);
        y += hoehe + 14;
    }
    Text_start = makeControl<TText>(Rectangle_Hilfe, "Text_start");
    Text_start->setGeometry(20, 424, 412, 100);
    Text_start->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
}

void TFrame_Sys_Start::Gridbereiten() {}
