#pragma once
// "Record High / Low Values" (dialog template 101): the highest and lowest
// sun spot number and solar flux of the records in memory, each with the
// date of its day. Read-only; the texts come ready-made from the command.

#include "plotter/chart/display_commands.h"
#include "plotter/dialogs/template_dialog.h"

namespace plotter::dialogs {

class CRecordExtremesDlg final : public TemplateDialog {
public:
    CRecordExtremesDlg(QWidget* parent, const RecordExtremesTexts& rows, bool look3D);
};

}  // namespace plotter::dialogs
