#pragma once

// Capture of new documents for the booking being entered or shown (each
// file uploaded to the club folder with its check value) and the editing of
// a document's description, type and business partner.

#include "platform/ui/Controls.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class TFrame_Doku_Bearbeiten : public TFrame {
public:
    explicit TFrame_Doku_Bearbeiten(QWidget* parent = nullptr);
    ~TFrame_Doku_Bearbeiten() override;

    // Capture (bNeu, row id -1, the chosen files) or editing of one row.
    // False when a file exceeds the size limit (the frame is closed again).
    bool Init(qint64 iRowId, bool bNeu, const QStringList& sOpenDlgFilenames);

    void ButtonOKClick();
    void ButtonAbbrechenClick();
    void CornerButtonInfoAnzeigenClick();
    void SP_Hilfe1Click();
    void MemoBeschreibung1KeyDown(int key);

    TRectangle* RectangleDialog;
    TComboBox* ComboBoxBelegart;
    TMemo* MemoBeschreibung1;
    TEdit* EditGeschaeftspartner;
    TGroupBox* GroupBox_Zuordnung;
    TRadioButton* RadioButtonZuordAktBeleg;
    TRadioButton* RadioButton2;
    TEdit* EditDateiname;
    QList<QWidget*> InfoFelder;   // the eight labels and fields of the document info
    TEdit* EditDokumentErstelltAm;
    TEdit* EditDokumentGeaendertAm;
    TEdit* EditDateiErstelltAm;
    TEdit* EditDateiGeaendertAm;
    TCornerButton* CornerButtonInfoAnzeigen;
    TCornerButton* ButtonOK;
    TCornerButton* ButtonAbbrechen;
    TRectangle* ScrollBox_1;
    TSpeedButton* SP_Hilfe1;

    qint64 m_RowId = -1;
    bool m_bNeu = false;
    int m_iDocNum = 0;
    int m_iVersion = 1;
    QStringList m_sOpenDlgFilenames;
    QList<qint64> m_FileSizes;
    QString m_sHashValue;
    int m_ComboBoxBelegart_ItemIndex = 0;

    // The six document types in the order of the type list.
    static const QStringList Belegarten;
    // Files above this size are refused.
    static constexpr qint64 Groessengrenze = 25500000;
};

extern TFrame_Doku_Bearbeiten* Frame_Doku_Bearbeiten;

int NaechsteDokumentNummer();
// The chosen files of a capture: each one not stored yet goes to the store,
// a failure told at once while the data file is free, and gives the values
// of its row; ok is false once a file failed.
struct NeueDokumente {
    QList<QVariantList> zeilen;
    bool ok = true;
};
NeueDokumente NeueDokumenteHochladen(TFrame_Doku_Bearbeiten* frame);
// Writes their rows (in the caller's transaction); false when a file failed.
bool NeueDokumenteSpeichern(const NeueDokumente& neue);
// Uploads one file under its server name; the check value of the uploaded
// content goes to kontrollwert. A failure whose message named its cause in
// full (an SFTP store whose key changed) sets ursacheGenannt.
bool DokumentHochladen(TFrame_Doku_Bearbeiten* frame, const QString& lokal, const QString& servername, qint64 groesse,
                       QString& kontrollwert, bool* ursacheGenannt = nullptr);
bool DokumentInfoSpeichern(TFrame_Doku_Bearbeiten* frame);
