target_sources(kvr_core PRIVATE
  platform/AppError.cpp
  platform/Money.cpp
  platform/Seams.cpp
  platform/Settings.cpp
  platform/sql/Database.cpp
  platform/sql/Dataset.cpp
  platform/text/Formats.cpp
  platform/ui/Application.cpp
  platform/ui/Controls.cpp
  platform/ui/DialogService.cpp
  platform/ui/MessageService.cpp
)
