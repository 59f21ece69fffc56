target_sources(kvr_core PRIVATE
  platform/FileLock.cpp
  platform/Money.cpp
  platform/net/HttpClient.cpp
  platform/net/Netzmodul.cpp
  platform/net/LibSsh.cpp
  platform/net/SftpClient.cpp
  platform/sql/Database.cpp
  platform/sql/Dataset.cpp
  platform/sql/MemTable.cpp
  platform/elster/EricBibliothek.cpp
  platform/text/Codepage.cpp
  platform/text/Delimited.cpp
  platform/text/Formats.cpp
  platform/text/XmlFehler.cpp
  platform/ui/Application.cpp
  platform/ui/Controls.cpp
  platform/ui/Controls_Felder.cpp
  platform/ui/Controls_Passen.cpp
  platform/ui/DialogService.cpp
  platform/ui/FieldButton.cpp
  platform/ui/GridView.cpp
  platform/ui/Keyboard.cpp
  platform/ui/MessageService.cpp
  platform/ui/PutBack.cpp
)
# The report engine: templates, preparing, preview, exports, layout editor.
target_sources(kvr_core PRIVATE
  platform/report/PreparedReport.cpp
  platform/report/Report.cpp
  platform/report/ReportDesigner.cpp
  platform/report/ReportExport.cpp
  platform/report/ReportExportText.cpp
  platform/report/ReportExpression.cpp
  platform/report/ReportPrepare.cpp
  platform/report/ReportPreview.cpp
  platform/report/ReportTemplate.cpp
)
