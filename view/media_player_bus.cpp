/*
 * Keeps at most one of the followed players on the session bus and translates between it and the
 * bus. Player events lead to _Offer, which registers the object and the name, or to _Withdraw,
 * which takes both back. While a player is offered, incoming messages reach BusObject, which
 * answers property reads from freshly built maps and hands the other calls to _Call. A timer
 * compares the same player map with the last one told and sends the differences. _Offered ties
 * this together: null means nothing is on the bus.
 */
#include "view/media_player_bus.h"

#include "platform/core/log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

const QString ROOT = QStringLiteral("org.mpris.MediaPlayer2");
const QString PLAYER = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString PROPERTIES = QStringLiteral("org.freedesktop.DBus.Properties");

const char* const INTERFACES_XML = R"(<interface name="org.mpris.MediaPlayer2">
  <method name="Raise"/><method name="Quit"/>
  <property name="CanQuit" type="b" access="read"/><property name="CanRaise" type="b" access="read"/>
  <property name="HasTrackList" type="b" access="read"/><property name="Identity" type="s" access="read"/>
  <property name="DesktopEntry" type="s" access="read"/>
  <property name="SupportedUriSchemes" type="as" access="read"/><property name="SupportedMimeTypes" type="as" access="read"/>
</interface>
<interface name="org.mpris.MediaPlayer2.Player">
  <method name="Next"/><method name="Previous"/><method name="Pause"/><method name="PlayPause"/>
  <method name="Stop"/><method name="Play"/>
  <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
  <method name="SetPosition"><arg direction="in" name="TrackId" type="o"/><arg direction="in" name="Position" type="x"/></method>
  <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
  <signal name="Seeked"><arg name="Position" type="x"/></signal>
  <property name="PlaybackStatus" type="s" access="read"/><property name="Rate" type="d" access="read"/>
  <property name="Metadata" type="a{sv}" access="read"/><property name="Volume" type="d" access="read"/>
  <property name="Position" type="x" access="read"/><property name="MinimumRate" type="d" access="read"/>
  <property name="MaximumRate" type="d" access="read"/><property name="CanGoNext" type="b" access="read"/>
  <property name="CanGoPrevious" type="b" access="read"/><property name="CanPlay" type="b" access="read"/>
  <property name="CanPause" type="b" access="read"/><property name="CanSeek" type="b" access="read"/>
  <property name="CanControl" type="b" access="read"/>
</interface>
)";

// The reply to Get is declared as a D-Bus variant, so the value needs this extra layer; a bare
// QVariant would be sent as its inner type, a string or a boolean.
QVariant Wrapped(const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); }

}

// The object at /org/mpris/MediaPlayer2: its two interfaces and their properties, answered by hand
// (no generated adaptor), which keeps the view free of moc'd bus classes.
class MediaPlayerBus::BusObject : public QDBusVirtualObject {
public:
    explicit BusObject(MediaPlayerBus& bus)
        : _Bus(bus)
    {
    }

    QString introspect(const QString&) const override { return QString::fromLatin1(INTERFACES_XML); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() == PROPERTIES)
            return _Properties(message, connection);
        // D-Bus lets a caller leave the interface out, so an empty one is accepted and the member
        // name alone decides. Returning false leaves the message to Qt as not handled.
        if (message.interface() != ROOT && message.interface() != PLAYER && !message.interface().isEmpty())
            return false;
        // The call has run by the time the reply is sent. The reply is empty for members that
        // _Call ignores too, such as Next.
        _Bus._Call(message.member());
        connection.send(message.createReply());
        return true;
    }

private:
    bool _Properties(const QDBusMessage& message, const QDBusConnection& connection)
    {
        auto arguments = message.arguments();
        auto interface = arguments.value(0).toString();
        // An interface that is neither of the two gives an empty map, so GetAll answers with no
        // entries and Get ends in the UnknownProperty error. A missing argument reads as an empty
        // string and takes the same way.
        auto all = interface == ROOT ? _Bus._RootProperties() : interface == PLAYER ? _Bus._PlayerProperties() : QVariantMap();
        if (message.member() == QLatin1String("GetAll")) {
            connection.send(message.createReply(QVariant(all)));
            return true;
        }
        auto name = arguments.value(1).toString();
        if (message.member() == QLatin1String("Get") && all.contains(name)) {
            connection.send(message.createReply(Wrapped(all.value(name))));
            return true;
        }
        // The introspection declares each property as read-only, so Set is refused whatever the
        // name.
        auto error = message.member() == QLatin1String("Set") ? QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly")
                                                                : QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
        connection.send(message.createErrorReply(error, interface + QLatin1Char('.') + name));
        return true;
    }

    MediaPlayerBus& _Bus;
};

MediaPlayerBus::MediaPlayerBus(std::vector<MediaPlayer*> players, std::string desktopId, std::function<void()> back, std::function<void()> wake)
    : _Players(std::move(players))
    , _DesktopId(std::move(desktopId))
    , _Back(std::move(back))
    , _Wake(std::move(wake))
    , _Object(std::make_unique<BusObject>(*this))
{
    // Only the interval is set here; the timer runs between _Offer and _Withdraw.
    _Poll.setInterval(STATE_POLL_MILLISECONDS);
    connect(&_Poll, &QTimer::timeout, this, [this] { _TellChanges(); });
    for (auto* player : _Players)
        _Follow(*player);
}

// The session connection is shared by the process and outlives this object, so the name would
// otherwise stay taken.
MediaPlayerBus::~MediaPlayerBus() { _Withdraw(); }

std::string MediaPlayerBus::VideoTitle(const std::string& path)
{
    const std::string bundled = "file:///";
    if (path.rfind(bundled, 0) == 0)
        return path.substr(bundled.size());
    return path;
}

void MediaPlayerBus::_Follow(MediaPlayer& player)
{
    // Runs at each time change, so the comparison with _Offered keeps a player that is already
    // offered from being registered again. A paused player stays offered, as nothing here
    // withdraws it.
    auto playing = [this, &player] {
        if (player.IsPlaying() && _Offered != &player)
            _Offer(player);
    };
    _TimeSubscriptions.emplace_back(player.OnTimeChanged, [playing](std::int64_t) { playing(); });
    _PreparedSubscriptions.emplace_back(player.OnPrepared, [playing](int, int) { playing(); });
    // Only the offered player's end counts: another player stopping must not take the current one
    // off the bus.
    auto ended = [this, &player] {
        if (_Offered == &player)
            _Withdraw();
    };
    _StoppedSubscriptions.emplace_back(player.OnStopped, ended);
    _ErrorSubscriptions.emplace_back(player.OnError, [ended](MediaError) { ended(); });
}

void MediaPlayerBus::_Offer(MediaPlayer& player)
{
    // The path and the name are held once for all players, so the previous one gives them up
    // first.
    _Withdraw();
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The object goes first, so that a client that sees the name appear finds it answering. If
    // either step fails, _Offered stays null and a later event of a playing player tries again.
    if (!bus.registerVirtualObject(QString::fromLatin1(OBJECT_PATH), _Object.get())) {
        DebugLog::Warning("view: the media player object cannot be offered on the session bus: " + bus.lastError().message().toStdString());
        return;
    }
    if (!bus.registerService(QString::fromLatin1(BUS_NAME))) {
        DebugLog::Warning("view: the session bus refused the name " + std::string(BUS_NAME) + ": " + bus.lastError().message().toStdString());
        bus.unregisterObject(QString::fromLatin1(OBJECT_PATH));
        return;
    }
    // Must be set before _PlayerProperties, which reads it. The map stored in _Told is the
    // baseline, so the first poll sends only what changed after the offer.
    _Offered = &player;
    _Told = _PlayerProperties();
    _Poll.start();
    DebugLog::Info("view: " + std::string(BUS_NAME) + " offers \"" + VideoTitle(player.Path()) + "\" on the session bus");
}

void MediaPlayerBus::_Withdraw()
{
    if (!_Offered)
        return;
    // Cleared before the bus is touched, so a second call returns at the test above.
    _Offered = nullptr;
    _Poll.stop();
    auto bus = QDBusConnection::sessionBus();
    bus.unregisterService(QString::fromLatin1(BUS_NAME));
    bus.unregisterObject(QString::fromLatin1(OBJECT_PATH));
    DebugLog::Info("view: " + std::string(BUS_NAME) + " is no longer offered");
}

// Tells the bus the properties that changed since it was last told, as PropertiesChanged.
void MediaPlayerBus::_TellChanges()
{
    if (!_Offered)
        return;
    auto now = _PlayerProperties();
    QVariantMap changed;
    // Pausing, for example, turns PlaybackStatus from "Playing" to "Paused", and that single entry
    // is sent.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        // The position moves all the time; players announce only its jumps (Seeked).
        if (it.key() != QLatin1String("Position") && _Told.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    _Told = now;
    if (changed.isEmpty())
        return;
    auto signal = QDBusMessage::createSignal(QString::fromLatin1(OBJECT_PATH), PROPERTIES, QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the new values and the names of properties invalidated
    // without a value; the last list is empty because the values are sent along.
    signal << PLAYER << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

QVariantMap MediaPlayerBus::_RootProperties() const
{
    return {
        { QStringLiteral("CanQuit"), false },
        { QStringLiteral("CanRaise"), false },
        { QStringLiteral("HasTrackList"), false },
        { QStringLiteral("Identity"), QStringLiteral("Orvane") },
        { QStringLiteral("DesktopEntry"), QString::fromStdString(_DesktopId) },
        { QStringLiteral("SupportedUriSchemes"), QStringList() },
        { QStringLiteral("SupportedMimeTypes"), QStringList() },
    };
}

QVariantMap MediaPlayerBus::_PlayerProperties() const
{
    QVariantMap metadata;
    bool open = _Offered != nullptr;
    if (open) {
        // _Offered comes from _Players, so the search finds it. The index makes the track id: the
        // second player gets a path ending in /1, whichever video it plays.
        auto index = std::find(_Players.begin(), _Players.end(), _Offered) - _Players.begin();
        metadata.insert(QStringLiteral("mpris:trackid"),
            QVariant::fromValue(QDBusObjectPath(QStringLiteral("/com/orvane_film/Orvane/Video/%1").arg(index))));
        metadata.insert(QStringLiteral("xesam:title"), QString::fromStdString(VideoTitle(_Offered->Path())));
        // MPRIS counts in microseconds, hence the factor: 90000 becomes 90000000. A length of zero
        // or less is left out rather than told as 0. The cast gives the 64-bit type the interface
        // declares.
        if (_Offered->Length() > 0)
            metadata.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(_Offered->Length() * 1000));
    }
    // "Stopped" means nothing is offered; an offered player that is not playing counts as
    // "Paused".
    auto status = !open ? QStringLiteral("Stopped") : _Offered->IsPlaying() ? QStringLiteral("Playing") : QStringLiteral("Paused");
    return {
        { QStringLiteral("PlaybackStatus"), status },
        { QStringLiteral("Rate"), 1.0 },
        { QStringLiteral("MinimumRate"), 1.0 },
        { QStringLiteral("MaximumRate"), 1.0 },
        { QStringLiteral("Metadata"), metadata },
        { QStringLiteral("Volume"), 1.0 },
        { QStringLiteral("Position"), static_cast<qlonglong>(open ? _Offered->Time() * 1000 : 0) },
        { QStringLiteral("CanGoNext"), false },
        { QStringLiteral("CanGoPrevious"), false },
        { QStringLiteral("CanPlay"), open },
        { QStringLiteral("CanPause"), open },
        { QStringLiteral("CanSeek"), false },
        { QStringLiteral("CanControl"), true },
    };
}

void MediaPlayerBus::_Call(const QString& method)
{
    auto* player = _Offered;
    if (!player)
        return;
    DebugLog::Info("view: media player bus: " + method.toStdString());
    // PlayPause on a paused player matches here; on a playing one it falls through to the next
    // branch and pauses.
    if (method == QLatin1String("Play") || (method == QLatin1String("PlayPause") && !player->IsPlaying()))
        player->Play();
    else if (method == QLatin1String("Pause") || method == QLatin1String("PlayPause"))
        player->Pause();
    else if (method == QLatin1String("Stop") && _Back)
        _Back();
    else
        return;
    // Tells the new state at once instead of at the next poll, up to 250 milliseconds later. Stop
    // may have withdrawn the player by now, in which case this does nothing.
    _TellChanges();
    if (_Wake)
        _Wake();
}

}
