#pragma once

// The layout editor: shows a template's bands and objects, lets the user
// select, move and resize objects, change their text or field, add and
// delete text objects, and save the template. It works on a copy; the report
// takes the template over only when it is saved.

#include "platform/report/ReportTemplate.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Report;

namespace report_designer_detail {
class ObjectItem;
}

class ReportDesigner : public QDialog {
public:
    explicit ReportDesigner(Report& report, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    bool wasSaved() const { return m_saved; }
    bool isModified() const { return m_modified; }
    ReportTemplate& workingTemplate() { return m_template; }

    // Selects the object of that name (switching to its page); false when there is none.
    bool selectObject(const QString& name);
    ReportObject* selectedObject();
    // Adds a text object to the band of the selected object (or the page's first band).
    void addTextObject();
    void deleteSelectedObject();
    // Checks the template as loading would, writes it and hands it to the
    // report; false (with a message) when it cannot.
    bool save();

    // Called by the items when the user moved or resized one.
    void objectGeometryChanged(report_designer_detail::ObjectItem* item);

protected:
    void reject() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void showPage(int index);
    void rebuildScene();
    void fitWidth();
    void selectionChanged();
    void fillProperties();
    void applyProperties();
    void markModified();
    report_designer_detail::ObjectItem* selectedItem() const;

    Report& m_report;
    ReportTemplate m_template;
    QString m_fileName;
    int m_pageIndex = 0;
    bool m_saved = false;
    bool m_modified = false;
    bool m_filling = false;

    QComboBox* m_pages = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLineEdit* m_format = nullptr;
    QLineEdit* m_condition = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    QCheckBox* m_bold = nullptr;
    QComboBox* m_align = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};
