// Names shared by screens: the video-count keys of the guns (ten at most), each holding its own
// name.
#pragma once
#include <string>

class GameEnums {
 public:
  static inline const std::string Train1_video_count = "Train1_video_count";
  static inline const std::string Train2_video_count = "Train2_video_count";
  static inline const std::string Train3_video_count = "Train3_video_count";
  static inline const std::string Train4_video_count = "Train4_video_count";
  static inline const std::string Train5_video_count = "Train5_video_count";
  static inline const std::string Train6_video_count = "Train6_video_count";
  static inline const std::string Train7_video_count = "Train7_video_count";
  static inline const std::string Train8_video_count = "Train8_video_count";
  static inline const std::string Train9_video_count = "Train9_video_count";
  static inline const std::string Train10_video_count = "Train10_video_count";
  // The key of gun `index` (0..9); outside: std::out_of_range.
  static const std::string& videoCountKey(int index);
};
