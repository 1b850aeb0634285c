#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QVariant>

#include <memory>

namespace {

const char kProperty[] = "_zr_alert_answerer";

// The answerer as shared between copies of this code: a heap holder whose address the
// application object carries. gMutex guards the holder's replacement and use.
struct Holder {
  QMutex mutex;  // guards `answerer`
  ZRAlertAnswerer::Answerer answerer;
};

Holder* localHolder() {
  static Holder* const sHolder = new Holder();
  return sHolder;
}

// The process's holder: the one the application object carries, else this copy's own.
Holder* holder() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return localHolder();
  const QVariant stored = app->property(kProperty);
  if (stored.isValid()) return static_cast<Holder*>(stored.value<void*>());
  Holder* own = localHolder();
  // Only the application's own thread may set a property on it; other threads use this
  // copy's holder until then (the answerer is set on the main thread anyway).
  if (QThread::currentThread() == app->thread()) app->setProperty(kProperty, QVariant::fromValue<void*>(own));
  return own;
}

}  // namespace

void ZRAlertAnswerer::setAnswerer(const Answerer& answerer) {
  Holder* h = holder();
  QMutexLocker lock(&h->mutex);
  h->answerer = answerer;
}

bool ZRAlertAnswerer::hasAnswerer() {
  Holder* h = holder();
  QMutexLocker lock(&h->mutex);
  return static_cast<bool>(h->answerer);
}

bool ZRAlertAnswerer::answer(const ZRAlertRequest& request, int* result) {
  Answerer answerer;
  {
    Holder* h = holder();
    QMutexLocker lock(&h->mutex);
    answerer = h->answerer;
  }
  if (!answerer) return false;
  const int answer = answerer(request);
  if (result) *result = answer;
  return true;
}

QString ZRAlertAnswerer::chooseSaveFile(QWidget* parent, const QString& caption, const QString& proposed,
                                        const QString& filter) {
  ZRAlertRequest request{QStringLiteral("save-file"), caption, proposed, {}};
  int chosen = 0;
  if (answer(request, &chosen)) return chosen == 0 ? proposed : QString();
  QFileDialog chooser(parent, caption, proposed, filter);
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  // The answer is the file the chooser accepted, taken when it accepted it. Asked again
  // once it has closed, the chooser answers with what its list has selected, else the name
  // typed, else the folder it shows: a name that had not arrived in its field, or a folder
  // left selected while the name was typed, would come back as the file to write.
  QString accepted;
  QObject::connect(&chooser, &QFileDialog::fileSelected, &chooser, [&accepted](const QString& file) { accepted = file; });
  while (chooser.exec() == QDialog::Accepted) {
    const QFileInfo info(accepted);
    if (!accepted.isEmpty() && !info.isDir()) return accepted;
    // No file to write: the chooser shows the folder it was given, and asks again.
    if (info.isDir()) chooser.setDirectory(info.absoluteFilePath());
    accepted.clear();
  }
  return QString();
}
