/*
 * Builds the welcome dialog from an HTML page held in the code, a check box and a Close button.
 * The check box itself holds the launch choice; nothing here stores it, so the caller reads
 * showAtLaunch() from the window. The static answer() needs no window and lets the alert answerer
 * decide beforehand.
 */
#include <ZRAppKit/ZRWelcomeWindow.h>

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The page bundled with the program; %1 is the product's name, escaped.
QString pageHtml(const QString& productName) {
  // Escaping keeps an ampersand or angle bracket in the name as visible text; unescaped, the
  // browser would read it as markup.
  const QString name = productName.toHtmlEscaped();
  return ZRWelcomeWindow::tr(
             "<h2>Welcome to %1</h2>"
             "<p>%1 finds, develops and finishes your photos in one place.</p>"
             "<ul>"
             "<li><b>Browse</b> your folders and cataloged folders, rate and sort your photos and gather them "
             "in albums.</li>"
             "<li><b>Edit</b> a photo with the Develop and Effects tools; your changes are kept beside the "
             "photo and never overwrite the original.</li>"
             "<li><b>Layers</b> combine photos, masks and retouching in one document.</li>"
             "<li><b>Resize</b> a photo for print and <b>Export</b> one or many photos at once.</li>"
             "</ul>"
             "<p>The Help menu opens this page again at any time.</p>")
      .arg(name);
}

}  // namespace

// The widgets are created with this dialog as parent, which therefore deletes them; the members
// are plain pointers.
ZRWelcomeWindow::ZRWelcomeWindow(const QString& productName, bool showAtLaunch, QWidget* parent)
    : QDialog(parent), mPage(new QTextBrowser(this)), mShowAtLaunch(new QCheckBox(tr("Show this window at launch"), this)) {
  setWindowTitle(titleFor(productName));
  setModal(false);
  // Only the bundled page: a link never loads anything, here or in another program.
  mPage->setOpenLinks(false);
  mPage->setOpenExternalLinks(false);
  mPage->setHtml(pageHtml(productName));
  mShowAtLaunch->setChecked(showAtLaunch);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close carries the reject role, so the button box reports it as rejected; QDialog::reject then
  // hides the window and emits finished.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* bottom = new QHBoxLayout();
  bottom->addWidget(mShowAtLaunch);
  bottom->addStretch(1);
  bottom->addWidget(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mPage, 1);
  layout->addLayout(bottom);
  resize(560, 420);
}

ZRWelcomeWindow::~ZRWelcomeWindow() = default;

bool ZRWelcomeWindow::showAtLaunch() const { return mShowAtLaunch->isChecked(); }

QString ZRWelcomeWindow::pageText() const { return mPage->toPlainText(); }

QString ZRWelcomeWindow::titleFor(const QString& productName) { return tr("Welcome to %1").arg(productName); }

// The caller's showAtLaunch is written only for a choice of 1, so it should hold the caller's
// default beforehand. On false it is untouched and the window still has to be shown.
bool ZRWelcomeWindow::answer(const QString& productName, bool& showAtLaunch) {
  int choice = 0;
  const ZRAlertRequest request{QStringLiteral("welcome"), titleFor(productName), QString(),
                               {tr("Show at Launch"), tr("Do Not Show at Launch")}};
  if (!ZRAlertAnswerer::answer(request, &choice)) return false;
  if (choice == 1) showAtLaunch = false;
  return true;
}
