#include "AnsichtRundgang.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/report/PreparedReport.h"
#include "platform/ui/Controls.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_ChangeFonts.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <ostream>

namespace {

// Where the picture of a stop goes: "03_journale" in the size's folder.
QString dateiname(int nummer, const QString& name)
{
    QString n = name;
    n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return QStringLiteral("%1_%2").arg(nummer, 3, 10, QChar(u'0')).arg(n);
}

} // namespace

void Rundgang::vorDemStart()
{
    // The program's own font, as its start sets it before any form exists.
    SystemFontServiceRegistrieren();
}

std::string Ansicht::name() const
{
    const QString edition = QString::fromLatin1(programm).remove(QStringLiteral("KVR"));
    return QStringLiteral("%1_%2x%3").arg(edition).arg(groesse.width()).arg(groesse.height()).toStdString();
}

void PrintTo(const Ansicht& a, std::ostream* os)
{
    *os << a.name();
}

void Rundgang::SetUp()
{
    AuswertungTest::SetUp();
    const QString programm = QString::fromLatin1(GetParam().programm);
    if (programm != QLatin1String("KVRKasimo"))
        neuStarten(programm);
    const QSize groesse = GetParam().groesse;
    const QString basis = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (!basis.isEmpty()) {
        ordner = basis + u'/' + QString::fromStdString(GetParam().name());
        QDir(ordner).removeRecursively();
        QDir().mkpath(ordner);
    }
    // Long free texts in list columns end at the column's edge; the whole
    // text is in the booking, the account, the cost centre or the club it
    // comes from (the cost-centre choice of the reports has no headings).
    for (const char* spalte : {" Kontenbezeichnung", "Bemerkung", "Name", "Gegenkontenbezeichnung", "Bezeichnung",
                               "Mandantenname", "StringGrid_KontenAuswahlKSt"})
        pruefung.exceptions << LayoutCheck::Exception{QString::fromUtf8(spalte),
                                                      QStringLiteral("a free text in a list column")};
    // The captions beside the bank lines are written upwards; the check
    // measures them lying.
    for (const char* senkrecht : {"Text_Bankkonto", "Text_Buchhaltung"})
        pruefung.exceptions << LayoutCheck::Exception{QString::fromLatin1(senkrecht),
                                                      QStringLiteral("written upwards, measured lying")};
    Form_Master->resize(groesse);
    Form_Master->show();
    modalWaechter = new QTimer(Form_Master);
    modalWaechter->setInterval(10);
    QObject::connect(modalWaechter, &QTimer::timeout, [this] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        fensterHalt(d, QStringLiteral("dialog_") + d->objectName());
        d->reject();
    });
    modalWaechter->start();
    QApplication::processEvents();
    // Every report template of the installation.
    for (const char* unterordner : {"Reports", "Reports_Anp"}) {
        const QString quelle = QStringLiteral(KVR_VORLAGEN "/") + QLatin1String(unterordner);
        const QString ziel = env->dataFolder() + QLatin1String(unterordner) + u'/';
        QDir().mkpath(ziel);
        for (const QFileInfo& f : QDir(quelle).entryInfoList({QStringLiteral("*.fr3")})) {
            QFile::remove(ziel + f.fileName());
            QFile::copy(f.filePath(), ziel + f.fileName());
            QFile(ziel + f.fileName()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
}

void Rundgang::TearDown()
{
    // Nothing of the walk stays open for the next run.
    if (QWidget* m = QApplication::activeModalWidget())
        m->close();
    AuswertungTest::TearDown();
}

namespace {

// Until the layouts have settled (on a real display they follow the window
// system's events).
void ruhe()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

} // namespace

void Rundgang::halt(const QString& name)
{
    ruhe();
    ++nummer;
    const QString datei = dateiname(nummer, name);
    if (!ordner.isEmpty())
        Form_Master->grab().save(ordner + u'/' + datei + QStringLiteral(".png"));
    QStringList known;
    for (const QString& f : pruefung.faults(Form_Master, &known))
        fehler << datei + QStringLiteral(": ") + f;
    for (const QString& f : known)
        bekannt << datei + QStringLiteral(": ") + f;
    if (SignalPanel && SignalPanel->isVisible())
        gesehenePanels.insert(SignalPanel);
}

void Rundgang::fensterHalt(QWidget* fenster, const QString& name)
{
    ruhe();
    ++nummer;
    const QString datei = dateiname(nummer, name);
    if (!ordner.isEmpty())
        fenster->grab().save(ordner + u'/' + datei + QStringLiteral(".png"));
    QStringList known;
    for (const QString& f : pruefung.faults(fenster, &known))
        fehler << datei + QStringLiteral(": ") + f;
    for (const QString& f : known)
        bekannt << datei + QStringLiteral(": ") + f;
}

void Rundgang::klicken(const char* name)
{
    QAbstractButton* knopf = nullptr;
    for (QAbstractButton* k : Form_Master->findChildren<QAbstractButton*>(QLatin1String(name)))
        if (k->isVisible())
            knopf = k;
    if (!knopf || !knopf->isEnabled()) {
        fehler << QStringLiteral("%1: no visible, enabled button %2")
                      .arg(dateiname(nummer, QString()), QLatin1String(name));
        return;
    }
    knopf->click();
    QApplication::processEvents();
}

void Rundgang::bereichsmenue(TTabControl* tabs, const QString& bereich)
{
    for (TTabItem* item : tabs->tabs()) {
        // The last tab leaves the area for the side menu.
        if (item == tabs->tabs().last())
            break;
        if (!tabs->isTabVisible(item))
            continue;
        tabs->tabBar()->setCurrentIndex(int(tabs->tabs().indexOf(item)));
        QApplication::processEvents();
        halt(bereich + u'_' + item->objectName());
    }
}

void Rundgang::reiterDurchgehen(QWidget* w, const QString& name)
{
    QList<QPointer<TTabControl>> reiter;
    // TTabControl has no meta object of its own: qobject_cast would take any widget.
    for (QWidget* k : w->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<TTabControl*>(k))
            reiter << t;
    for (const QPointer<TTabControl>& t : reiter) {
        if (!t || !t->isVisible() || !t->tabBar() || !t->tabBar()->isVisible())
            continue;
        TTabItem* vorher = t->activeTab();
        const QList<TTabItem*> seiten = t->tabs();
        for (TTabItem* item : seiten) {
            if (!t || item == vorher || !t->isTabVisible(item))
                continue;
            t->setActiveTab(item);
            halt(name + u'_' + item->objectName());
        }
        if (t)
            t->setActiveTab(vorher);
    }
}

namespace {

// The visible, enabled buttons of the screen (without the report frame's
// own and without choices), top to bottom, left to right.
QList<QAbstractButton*> knoepfeVon(QWidget* frame, bool eckig)
{
    QList<QAbstractButton*> k;
    for (QAbstractButton* b : frame->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            continue;
        if (Frame_Sys_Drucken_1->isAncestorOf(b) || (eckig != (dynamic_cast<TCornerButton*>(b) != nullptr)))
            continue;
        k << b;
    }
    std::sort(k.begin(), k.end(), [frame](QAbstractButton* a, QAbstractButton* b) {
        const QPoint pa = a->mapTo(frame, QPoint()), pb = b->mapTo(frame, QPoint());
        return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
    });
    return k;
}

} // namespace

void Rundgang::berichtHalt(const QString& name)
{
    halt(name);
    const auto p = Frame_Sys_Drucken_1->frxReport_Main.prepared();
    if (p && p.get() != letzterBericht && Frame_Sys_Drucken_1->isVisible()) {
        letzterBericht = p.get();
        bericht(name);
    }
}

void Rundgang::ohneBlaettern(const QList<QWidget*>& steuerelemente, const QString& wo)
{
    ruhe();
    for (QWidget* w : steuerelemente) {
        if (!w->isVisible()) {
            fehler << QStringLiteral("%1: %2 is not shown").arg(wo, w->objectName());
            continue;
        }
        for (QWidget* p = w->parentWidget(); p && p != Form_Master; p = p->parentWidget()) {
            const auto* s = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            if (!s || s->viewport() != p)
                continue;
            if (!p->rect().contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size())))
                fehler << QStringLiteral("%1: %2 needs scrolling to be seen").arg(wo, w->objectName());
            break;
        }
    }
}

void Rundgang::berichtsbildschirm(QWidget* frame, const QString& name)
{
    for (const QPointer<QAbstractButton> knopf : knoepfeVon(frame, false)) {
        if (!knopf || !knopf->isVisible())
            continue;
        const QString n = name + u'_' + knopf->objectName();
        knopf->click();
        berichtHalt(n);
        for (const QPointer<QAbstractButton> eck : knoepfeVon(frame, true)) {
            if (!eck || !eck->isVisible() || !eck->isEnabled())
                continue;
            const QString ne = n + u'_' + eck->objectName();
            eck->click();
            berichtHalt(ne);
            RechteckSignalSenden(nullptr, SignalDeckkraft);
        }
    }
}

void Rundgang::uebrigePanels()
{
    for (QWidget* panel : Form_Master->overlayPanels()) {
        if (!panel || gesehenePanels.contains(panel))
            continue;
        RechteckSignalSenden(panel, 0.5);
        halt(QStringLiteral("panel_") + panel->objectName());
        RechteckSignalSenden(nullptr, 0.5);
    }
}

void Rundgang::bericht(const QString& name)
{
    const auto p = Frame_Sys_Drucken_1->frxReport_Main.prepared();
    ++nummer;
    const QString datei = dateiname(nummer, QStringLiteral("bericht_") + name);
    // A report without rows (a receipt with no donation chosen) has nothing to check.
    if (!p || p->pageCount() == 0)
        return;
    // Every text is read whole, the data's free texts too: a list column
    // wraps and grows with its text, or is wide enough.
    for (const QString& f : reportFaults(*p))
        fehler << datei + QStringLiteral(": ") + f;
    if (ordner.isEmpty())
        return;
    // The first pages, at a resolution that shows a cut letter.
    constexpr double pxProMm = 5;
    for (int s = 0; s < std::min(p->pageCount(), 3); ++s) {
        const PreparedPage& seite = p->pages[size_t(s)];
        QImage bild(qRound(seite.width * pxProMm), qRound(seite.height * pxProMm), QImage::Format_RGB32);
        bild.fill(Qt::white);
        QPainter maler(&bild);
        paintPreparedPage(maler, *p, s, pxProMm);
        maler.end();
        bild.save(ordner + u'/' + datei + QStringLiteral("_s%1.png").arg(s + 1));
    }
}
