/*
 * Builds a throwaway program run under a temporary home folder and takes it down again. The
 * constructor resets program-wide state, swaps in its own seams and recording services, and
 * creates the folders. Next, installDatabase writes a database into the data folder and start
 * creates the global data module. The destructor stops that module first and then puts the saved
 * seams and services back. The fixture at the end runs this sequence around each test.
 */
#include "ProgramEnvironment.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "data/Datenstand.h"
#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Settings.h"
#include "platform/sql/Database.h"

#include <QDir>
#include <QFile>

namespace program_environment_detail {

// The match is exact and case-sensitive; any other name, even a misspelt one, selects the KS
// folders and database.
bool isLumeno(const QString& exe)
{
    return exe == QLatin1String("KVRLumeno");
}

} // namespace program_environment_detail

ProgramEnvironment::ProgramEnvironment() : ProgramEnvironment(Options()) {}

// `now` is declared before m_options, so it is copied before the options are moved from.
ProgramEnvironment::ProgramEnvironment(Options options) : now(options.now), m_options(std::move(options))
{
    // Checked before any global is touched, because the destructor does not run for a constructor
    // that throws.
    if (!m_home.isValid())
        throw std::runtime_error("no temporary folder");
    resetProgramWideState();
    Datenstand::vorratVerwerfen();
    registerAssetRecalculation();
    AnlagenRechenstand = TAnlagenRechenstand();
    Settings::clear();
    SignalPanel = nullptr;
    SignalDeckkraft = 0.0;
    HilfeButton = nullptr;
    BefehlsverteilerAktiv = false;

    m_savedSeams = seams();
    Seams s;
    // Reads the member at each call, so a test that changes `now` moves the clock at once.
    s.now = [this] { return now; };
    s.wait = [this](int ms) { waits.push_back(ms); };
    // The state must not be zero: xorshift would then return zero for ever.
    s.random = [this] {
        // xorshift32: fixed sequence, different values
        randomState ^= randomState << 13;
        randomState ^= randomState >> 17;
        randomState ^= randomState << 5;
        return randomState;
    };
    const QString homePath = m_home.path();
    s.homeFolder = [homePath] { return homePath; };
    const QString exe = executablePath();
    s.executablePath = [exe] { return exe; };
    setSeams(s);

    auto msg = std::make_unique<RecordingMessageService>();
    // Outside a running test current_test_info() is null, and bildname keeps its default.
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        msg->bildname = QStringLiteral("%1.%2").arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name()));
    // Ownership goes to setMessageService on the next line; the raw pointer only serves
    // messages().
    m_messages = msg.get();
    m_savedMessages = setMessageService(std::move(msg));
    auto dlg = std::make_unique<RecordingDialogService>();
    m_dialogs = dlg.get();
    m_savedDialogs = setDialogService(std::move(dlg));

    QDir().mkpath(QFileInfo(exe).absolutePath());
    const QString startUp = startUpFolder();
    QDir().mkpath(startUp + QStringLiteral("Reports"));
    if (!program_environment_detail::isLumeno(m_options.executable))
        QDir().mkpath(startUp + QStringLiteral("Reports_Anp"));
    if (m_options.createDataFolder) {
        for (const char* sub : {"Reports", "Reports_Anp", "Backup", "Tmp", "Hilfe"})
            QDir().mkpath(dataFolder() + QString::fromLatin1(sub));
    }
}

ProgramEnvironment::~ProgramEnvironment()
{
    // Must come first, so that the data module is deleted while this object's clock, folders and
    // services are still installed.
    stop();
    setSeams(m_savedSeams);
    setMessageService(std::move(m_savedMessages));
    setDialogService(std::move(m_savedDialogs));
    resetProgramWideState();
    Datenstand::vorratVerwerfen();
    AnlagenRechenstand = TAnlagenRechenstand();
    Settings::clear();
    BefehlsverteilerAktiv = false;
    SignalPanel = nullptr;
    HilfeButton = nullptr;
}

QString ProgramEnvironment::dataFolder() const
{
    return m_home.path()
        + (program_environment_detail::isLumeno(m_options.executable) ? QStringLiteral("/KVR_LM_Data/")
                                                                       : QStringLiteral("/KVR_KS_Data/"));
}

QString ProgramEnvironment::startUpFolder() const
{
    return m_home.path() + QStringLiteral("/prefix/share/kvr/StartUp/")
        + (program_environment_detail::isLumeno(m_options.executable) ? QStringLiteral("KVR_LM_Data/")
                                                                       : QStringLiteral("KVR_KS_Data/"));
}

// For "KVRLumeno" this gives <home>/KVR_LM_Data/KVR_LM.DB, otherwise <home>/KVR_KS_Data/KVR_KS.DB.
QString ProgramEnvironment::databaseFile() const
{
    return dataFolder()
        + (program_environment_detail::isLumeno(m_options.executable) ? QStringLiteral("KVR_LM.DB")
                                                                       : QStringLiteral("KVR_KS.DB"));
}

QString ProgramEnvironment::executablePath() const
{
    return m_home.path() + QStringLiteral("/prefix/bin/") + m_options.executable;
}

void ProgramEnvironment::installDatabase(const QString& fileName)
{
    const QString path = fileName.isEmpty() ? databaseFile() : dataFolder() + fileName;
    Database d;
    d.open(path, Database::OpenMode::CreateIfMissing);
    Schema::create(d);
}

void ProgramEnvironment::start()
{
    stop();
    Form_DataCon = new TForm_DataCon();
    // Set before FormCreate, so that stop() still deletes the module if the start-up throws.
    m_started = true;
    Form_DataCon->FormCreate();
}

void ProgramEnvironment::stop()
{
    // Makes repeated calls harmless, as start() and the destructor both call this.
    if (!m_started)
        return;
    delete Form_DataCon;
    Form_DataCon = nullptr;
    m_started = false;
}

Database& ProgramEnvironment::db()
{
    // Valid only between start() and stop(); Form_DataCon is null after stop().
    return Form_DataCon->FDConnection;
}

std::unique_ptr<FileLock> anotherRunOn(const QString& dataFolder)
{
    QDir().mkpath(dataFolder);
    auto lock = std::make_unique<FileLock>(dataFolder + InstanzsperreDateiname);
    // Throws if the lock was not obtained, so a caller never goes on without holding it.
    if (lock->state() != FileLock::State::Held)
        throw std::runtime_error("the data folder's lock is not free");
    return lock;
}

void DataModuleTest::SetUp()
{
    env = std::make_unique<ProgramEnvironment>();
    env->installDatabase();
    env->start();
}

void DataModuleTest::TearDown()
{
    env.reset();
}
