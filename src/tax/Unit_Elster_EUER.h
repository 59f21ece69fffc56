#pragma once

// ELSTER file of the income statement with the asset schedule ("EUER.XML"
// in the data folder's Tmp folder).

#include <QByteArray>
#include <QStringList>

// The line values are pairs: ELSTER field number, value text. The first
// layout for business years before 2021.
void WriteEuerXmlV2(const QStringList& euerLineValues);
void WriteEuerXmlE77(const QStringList& euerLineValues);
QByteArray EuerXmlV2Bytes(const QStringList& euerLineValues);
QByteArray EuerXmlE77Bytes(const QStringList& euerLineValues);

// Work table of the E77 layout: every value with its place in the tree.
void CreateEuerValueTable();
void BuildEuerValueTable(const QStringList& euerLineValues);
