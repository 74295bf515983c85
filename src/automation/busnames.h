#pragma once
// The server's address on the session bus, shared by the server and its clients.
namespace mirel {

inline constexpr const char* kServiceName = "mirel.MirelApp";
inline constexpr const char* kObjectPath = "/MirelApp";
inline constexpr const char* kInterfaceName = "mirel.IMirelApp";
inline constexpr const char* kErrorName = "mirel.Error";

}  // namespace mirel
