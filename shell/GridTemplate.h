#pragma once
// The grid templates of the list prints (Report/<name>.rls beside the program). A missing or
// damaged one is not an error the user must fix elsewhere: the print asks whether to create it
// anew and, on OK, goes on with an empty grid report that takes the file's name, so that
// designing it saves it where the next print looks.
#include <QString>

class QWidget;
class Report;

enum class GridTemplateLoad {
  Loaded,     // the file's template
  Created,    // an empty grid report named after the file (OK to the question)
  Cancelled,  // Cancel to the question: nothing to print
};

// Loads the grid template at path into report. When it is missing or cannot be read, asks
// question (caption "信息提示", OK and Cancel); OK clears the report to an empty grid report
// named path.
GridTemplateLoad LoadGridTemplate(Report& report, const QString& path, const QString& question, QWidget* parent);
