/*
 * Defines the follower interface's destructor out of line, with default behaviour.
 */
#include <ZRWidgets/IFilmstripFollower.h>

IFilmstripFollower::~IFilmstripFollower() = default;
