/*
 * Builds a modal window that shows the update notices picked by name, one titled box for each. The
 * request filters a fixed list first, and the dialog is made only if something is left, so an
 * unknown name ends in a log line. The call returns once the user has closed the window.
 */
#include <ZRQtTestUI/ZRAutoUpdateTestUI.h>

#include <ZRCore/ZRLog.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

// `name` is the untranslated key a caller selects by; `title` and `text` are translated for
// display.
struct Notice {
  QString name;
  QString title;
  QString text;
};

// The notices in the order a user would meet them.
std::vector<Notice> notices() {
  return {
      {QStringLiteral("available"), QObject::tr("Update Available"),
       QObject::tr("A new version is available. Install it with your system's package manager.")},
      {QStringLiteral("current"), QObject::tr("No Update Available"),
       QObject::tr("You have the newest version your system's packages offer.")},
  };
}

}  // namespace

void ZRAutoUpdateTestUI(const QString& which, QWidget* parent) {
  std::vector<Notice> shown;
  for (Notice& notice : notices())
    if (which == QLatin1String("all") || which == notice.name) shown.push_back(std::move(notice));
  if (shown.empty()) {
    // The caller's name is cut to 40 characters and percent-encoded, apart from blanks, so a line
    // break or control character in it cannot disturb the log line.
    ZRLogUTF8("ZRAutoUpdateTestUI: no notice named '%s'\n", which.left(40).toUtf8().toPercentEncoding(" ").constData());
    return;
  }
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ZRAutoUpdateTestUI"));
  dialog.setWindowTitle(QObject::tr("Auto Update Test"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* about = new QLabel(QObject::tr("Test window: the update notices a user would get (%1).").arg(which),
                           &dialog);
  about->setTextFormat(Qt::PlainText);
  layout->addWidget(about);
  for (const Notice& notice : shown) {
    auto* box = new QGroupBox(notice.title, &dialog);
    auto* inner = new QVBoxLayout(box);
    auto* text = new QLabel(notice.text, box);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    inner->addWidget(text);
    layout->addWidget(box);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.exec();
}
