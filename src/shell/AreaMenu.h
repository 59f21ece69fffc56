#pragma once

// Common parts of the four area menus and the preview emptying they share
// with the main form.

#include "platform/ui/Controls.h"

#include <utility>
#include <vector>

struct AreaMenuParts {
    TRectangle* back;
    TSpeedButton* menu;
    TTabControl* tabs;
    std::vector<TTabItem*> items;
    TRectangle* bottom;
};

// The back rectangle with the menu button "Menü" and the row of tabs (name,
// caption), and the bottom bar that the drawer hides while it is open.
AreaMenuParts buildAreaMenu(TFrame* frame, const std::vector<std::pair<const char*, QString>>& tabs);

// The look of the tabs in the accent colour of the edition's style book.
QString areaMenuTabStyle(quint32 accent);

// Empties the preview of the report frame by loading Reports/Empty.fr3, so
// that a report shown before stays out of the next screen.
void clearReportPreview();

// The asset bookings as the asset schedule and the Anlage EÜR read them:
// the pooled assets by the year of their class, completed per area and with
// additions, disposals and transfers.
void anlagenbuchungenFuerBerichteErgaenzen();
