/*
 * Names the numbers carried by the line's IMSEVT records, where each record holds a service, an
 * event type and a result in that order. The library side reads them back as integers into its
 * event record. Keeping these values together lets the line and its tests agree on them.
 */
#pragma once

// The numbers of SK Broadband's IMS library that the line raises: services, event types and the
// result codes a real line gives for the situations it simulates.
namespace officesim::ims {

namespace svc {
// Service numbers, sent as the first number after "IMSEVT".
inline constexpr int kClickCall = 1;
inline constexpr int kSendSms = 2;
inline constexpr int kRecvSms = 3;
inline constexpr int kCallerId = 7;
inline constexpr int kTermRec = 8;
inline constexpr int kAbsentNotice = 9;
inline constexpr int kOrigCallStart = 11;
inline constexpr int kOrigCallEnd = 12;
inline constexpr int kTermCallStart = 13;
inline constexpr int kTermCallEnd = 14;
inline constexpr int kCallTransfer = 15;
inline constexpr int kPickupNotice = 21;
// INIT, LOGIN, AUTHSMS and CREATEUSER events use this service. The library's own disconnect event
// carries the same value 30.
inline constexpr int kNormal = 30;
} // namespace svc

namespace evt {
// Event types, sent as the second number of each record.
inline constexpr int kTimeout = 0;
inline constexpr int kNormal = 1;
inline constexpr int kConnected = 257;
inline constexpr int kLogin = 260;
inline constexpr int kLogout = 261;
inline constexpr int kAuthSms = 512;
inline constexpr int kCreateUser = 528;
inline constexpr int kCallStatus = 769;
inline constexpr int kStartService = 770;
inline constexpr int kStopService = 771;
inline constexpr int kReadyService = 772;
inline constexpr int kAnswer = 773;
inline constexpr int kStartRecord = 775;
inline constexpr int kStopRecord = 776;
} // namespace evt

namespace res {
// Result codes, sent as the third number. kSuccess (0) is the only value that means success.
inline constexpr int kSuccess = 0;
inline constexpr int kInvalidMsg = 16896;
inline constexpr int kUserStop = 16897;
inline constexpr int kCallerAbandon = 16907;
inline constexpr int kCalleeBusy = 16909;
inline constexpr int kCalleeNotReachable = 16912;
inline constexpr int kCalleeSvcCancel = 16915;
inline constexpr int kInvalidUserId = 16917;
inline constexpr int kInvalidPassword = 16918;
inline constexpr int kInvalidAuthNo = 16919;
inline constexpr int kInvalidDn = 16925;
inline constexpr int kUserAlreadyAdded = 32776;
inline constexpr int kUserNotLogin = 32779;
inline constexpr int kInvalidCallStatus = 32782;
// The library returns this same value when a request gets no answer in time.
inline constexpr int kFail = 32783;
inline constexpr int kApiInvalidDn = 32792;
inline constexpr int kNotRecording = 32801;
inline constexpr int kAlreadyRecording = 32802;
} // namespace res

} // namespace officesim::ims
