// The measures the enlargement benches hold an enlargement to against its original: PSNR
// on the depth's own scale, and edge sharpness (the mean Sobel gradient magnitude of the
// luma at the original's Canny edges, on the 8-bit scale).
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace bench {

// The luma of an RGB image as doubles on the 8-bit scale.
inline cv::Mat Luma(const cv::Mat& rgb) {
  cv::Mat gray, result;
  cv::cvtColor(rgb, gray, cv::COLOR_RGB2GRAY);
  gray.convertTo(result, CV_64F, rgb.depth() == CV_8U ? 1.0 : 1.0 / 257.0);
  return result;
}

// The edges sharpness is measured at: Canny's on the original's 8-bit luma.
inline cv::Mat EdgeMask(const cv::Mat& original) {
  cv::Mat luma8, edges;
  Luma(original).convertTo(luma8, CV_8U);
  cv::Canny(luma8, edges, 50, 150);
  return edges;
}

// The mean Sobel gradient magnitude of the luma at the edge mask's pixels.
inline double EdgeGradient(const cv::Mat& rgb, const cv::Mat& edges) {
  const cv::Mat luma = Luma(rgb);
  cv::Mat gx, gy, magnitude;
  cv::Sobel(luma, gx, CV_64F, 1, 0);
  cv::Sobel(luma, gy, CV_64F, 0, 1);
  cv::magnitude(gx, gy, magnitude);
  return cv::mean(magnitude, edges)[0];
}

inline double Psnr(const cv::Mat& a, const cv::Mat& b) {
  return cv::PSNR(a, b, a.depth() == CV_8U ? 255.0 : 65535.0);
}

}  // namespace bench
