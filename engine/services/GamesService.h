#pragma once
// The games service: a signed-in player's leaderboard and achievements. The game talks only to
// this interface, reached as its world's service (world.Service<GamesService>()); the local
// implementation beside it shows screens of our own and keeps progress in the save store.
#include <functional>
#include <string>

namespace engine {

class GamesService {
public:
    using Done = std::function<void(bool success)>;

    virtual ~GamesService() = default;
    /// Whether the local player is signed in now.
    virtual bool IsSignedIn() const = 0;
    /// Starts signing the local player in; `done` is called once with the outcome (maybe later).
    virtual void SignIn(Done done) = 0;
    /// Shows the leaderboard screen (nothing while signed out).
    virtual void ShowLeaderboard() = 0;
    /// Shows the achievements screen (nothing while signed out).
    virtual void ShowAchievements() = 0;
    /// Reports an achievement's progress in percent (0..100); `done` gets whether it was recorded.
    virtual void ReportProgress(const std::string& achievementId, double percent, Done done) = 0;
};

}  // namespace engine
