#pragma once

// Text fields and the entries of a list filled with its signals blocked do
// not record themselves (PutBack.h): a handler that writes into them before
// it reads or writes the data file keeps them first, so that an action the
// data file refuses shows them as they were.

#include "platform/ui/PutBack.h"

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringList>

inline void texteMerken(const QList<QLineEdit*>& felder)
{
    if (!PutBackOnError::recording())
        return;
    for (QLineEdit* f : felder)
        PutBackOnError::record([feld = QPointer(f), text = f->text(), geaendert = f->isModified()] {
            if (!feld)
                return;
            // The field's handlers stay still: the screen is put back, not used.
            const QSignalBlocker still(feld);
            feld->setText(text);
            feld->setModified(geaendert);
        });
}

inline void listenMerken(const QList<QComboBox*>& listen)
{
    if (!PutBackOnError::recording())
        return;
    for (QComboBox* l : listen) {
        QStringList eintraege;
        for (int i = 0; i < l->count(); ++i)
            eintraege << l->itemText(i);
        PutBackOnError::record([liste = QPointer(l), eintraege, gewaehlt = l->currentIndex()] {
            if (!liste)
                return;
            const QSignalBlocker still(liste);
            liste->clear();
            liste->addItems(eintraege);
            liste->setCurrentIndex(gewaehlt);
        });
    }
}
