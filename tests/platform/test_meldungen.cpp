/*
 * Builds message boxes with a short text, a tall text and a tall question, shows each over a
 * parent window and measures the result. Tall texts must sit in a scroll area while the box fits
 * the available screen height and its buttons lie inside the box.
 */
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QString zeilen(int n)
{
    QStringList z;
    for (int i = 1; i <= n; ++i)
        z << QStringLiteral("- Buchungsperiode 01.01.%1 - 31.12.%1").arg(2000 + i);
    return z.join(u'\r');
}

} // namespace

// A message longer than the screen is high keeps its buttons on the screen:
// the text scrolls in the box, whole; a short one is shown as it is.
TEST(Meldungsfenster, ATextTallerThanTheScreenScrollsAndTheButtonsStayOnIt)
{
    QWidget fenster;
    fenster.resize(1020, 620);
    fenster.show();
    const QRect frei = fenster.screen()->availableGeometry();
    const struct {
        const char* fall;
        QString text;
        bool frage;
        bool rollt;
    } faelle[] = {
        {"short message", QStringLiteral("Die Daten wurden erfolgreich zurückgespeichert."), false, false},
        {"tall message", zeilen(80), false, true},
        {"tall question", QStringLiteral("Folgende Spender ändern sich:\r") + zeilen(80), true, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const auto box = messageBox(f.text, MessageService::Kind::Question,
                                    f.frage ? MessageService::Buttons(QMessageBox::Yes | QMessageBox::No)
                                            : MessageService::Buttons(QMessageBox::Ok),
                                    f.frage ? QMessageBox::No : QMessageBox::Ok, f.frage);
        // Passing the flags again keeps the box a window of its own; setParent with the parent
        // alone would embed it in fenster. It also hides the widget, so show comes afterwards.
        box->setParent(&fenster, box->windowFlags());
        box->show();
        // Lets pending show and layout events run, so the sizes measured below are the final ones.
        QApplication::processEvents();
        const auto* rolle = box->findChild<QScrollArea*>(QStringLiteral("Meldungstext_Rolle"));
        EXPECT_EQ(rolle != nullptr, f.rollt);
        EXPECT_LE(box->frameGeometry().height(), frei.height());
        for (QAbstractButton* b : box->buttons()) {
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(box->rect().contains(QRect(b->mapTo(box.get(), QPoint(0, 0)), b->size())));
        }
        if (rolle) {
            const auto* text = qobject_cast<const QLabel*>(rolle->widget());
            ASSERT_NE(text, nullptr);
            // The label must hold the whole text, so nothing was cut to make it fit. The next two
            // checks prove that it scrolls downwards only.
            EXPECT_EQ(text->text(), box->text());
            EXPECT_GT(text->height(), rolle->viewport()->height());
            EXPECT_LE(text->width(), rolle->viewport()->width());
        }
        box->hide();
    }
}
