// A photograph-like RGB picture for the scaler benchmarks, made the same way on every run:
// soft shading and colour, large soft shapes and small hard-edged ones, foliage-like
// texture, text, and sensor noise of about two 8-bit levels. The fractal zoom's time
// depends on how many blocks carry detail and how much; flat bands or pure noise would
// time another workload than a photograph's.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <string>

namespace bench {

// depth: CV_8U or CV_16U. The 16-bit picture is rendered at full precision (its noise is
// finer than the 8-bit steps), not an 8-bit picture scaled up.
inline cv::Mat PhotoContent(int width, int height, int depth, uint64_t seed = 7) {
  cv::RNG random(seed);
  cv::Mat canvas(height, width, CV_32FC3);
  // Shading and colour: a coarse random field enlarged smoothly.
  {
    cv::Mat coarse(12, 18, CV_32FC3);
    random.fill(coarse, cv::RNG::UNIFORM, cv::Scalar::all(0.15), cv::Scalar::all(0.85));
    cv::resize(coarse, canvas, canvas.size(), 0, 0, cv::INTER_CUBIC);
  }
  // Large soft shapes: drawn small and enlarged, so that their edges are blurred.
  {
    cv::Mat soft(height / 8, width / 8, CV_32FC3, cv::Scalar::all(0));
    cv::Mat mask(soft.size(), CV_32FC1, cv::Scalar::all(0));
    for (int i = 0; i < 40; ++i) {
      const cv::Point centre(random.uniform(0, soft.cols), random.uniform(0, soft.rows));
      const cv::Size axes(random.uniform(8, soft.cols / 6), random.uniform(8, soft.rows / 6));
      const double angle = random.uniform(0, 180);
      const cv::Scalar colour(random.uniform(0.2, 0.8), random.uniform(0.2, 0.8), random.uniform(0.2, 0.8));
      cv::ellipse(soft, centre, axes, angle, 0, 360, colour, cv::FILLED, cv::LINE_AA);
      cv::ellipse(mask, centre, axes, angle, 0, 360, cv::Scalar(1), cv::FILLED, cv::LINE_AA);
    }
    cv::GaussianBlur(soft, soft, cv::Size(0, 0), 1.5);
    cv::GaussianBlur(mask, mask, cv::Size(0, 0), 1.5);
    cv::Mat big, bigMask;
    cv::resize(soft, big, canvas.size(), 0, 0, cv::INTER_CUBIC);
    cv::resize(mask, bigMask, canvas.size(), 0, 0, cv::INTER_CUBIC);
    cv::Mat mask3;
    cv::merge(std::vector<cv::Mat>{bigMask, bigMask, bigMask}, mask3);
    cv::Mat keep = cv::Scalar::all(1.0) - mask3;
    canvas = canvas.mul(keep) + big.mul(mask3);
  }
  // Texture like foliage, fabric or stone: noise at three scales, stronger in some places
  // than in others and nowhere quite absent.
  {
    cv::Mat amount(canvas.size(), CV_32FC1, cv::Scalar(0));
    for (const int scale : {2, 4, 8}) {
      cv::Mat fine(height / scale, width / scale, CV_32FC1), texture;
      random.fill(fine, cv::RNG::UNIFORM, cv::Scalar(-0.5), cv::Scalar(0.5));
      cv::resize(fine, texture, canvas.size(), 0, 0, cv::INTER_CUBIC);
      amount += texture * (0.09 * scale / 4.0);
    }
    cv::Mat coarse(8, 12, CV_32FC1), strength;
    random.fill(coarse, cv::RNG::UNIFORM, cv::Scalar(0.2), cv::Scalar(3.0));
    cv::resize(coarse, strength, canvas.size(), 0, 0, cv::INTER_CUBIC);
    amount = amount.mul(cv::max(strength, 0.1));
    cv::Mat amount3;
    cv::merge(std::vector<cv::Mat>{amount, amount * 0.8, amount * 0.6}, amount3);
    canvas += amount3;
  }
  // Small hard-edged shapes (anti-aliased like a lens draws them).
  for (int i = 0; i < 1500; ++i) {
    const cv::Scalar colour(random.uniform(0.1, 0.9), random.uniform(0.1, 0.9), random.uniform(0.1, 0.9));
    const cv::Point a(random.uniform(0, width), random.uniform(0, height));
    if (i % 3 == 0) {
      cv::circle(canvas, a, random.uniform(3, 60), colour, cv::FILLED, cv::LINE_AA);
    } else if (i % 3 == 1) {
      const cv::Point b(a.x + random.uniform(-150, 150), a.y + random.uniform(-150, 150));
      cv::line(canvas, a, b, colour, random.uniform(1, 6), cv::LINE_AA);
    } else {
      const cv::Point b(a.x + random.uniform(5, 120), a.y + random.uniform(5, 120));
      cv::rectangle(canvas, a, b, colour, cv::FILLED, cv::LINE_AA);
    }
  }
  // Text: light panels with lines of dark lettering of several sizes.
  static const char* const kWords[] = {"Harbour", "light", "at", "dusk,", "f/8", "1/250", "ISO 200", "Quay", "north",
                                       "pier", "Photographs", "2024", "no. 17", "tide", "gulls"};
  for (int panel = 0; panel < 16; ++panel) {
    const int pw = random.uniform(width / 12, width / 5), ph = random.uniform(height / 16, height / 7);
    const int px = random.uniform(0, width - pw), py = random.uniform(0, height - ph);
    canvas(cv::Rect(px, py, pw, ph)).setTo(cv::Scalar::all(random.uniform(0.8, 0.95)));
    const double scale = random.uniform(0.4, 2.0);
    const int step = static_cast<int>(30 * scale) + 6;
    for (int line = py + step; line < py + ph - 4; line += step) {
      std::string text;
      while (text.size() < static_cast<size_t>(pw / (18 * scale) + 1)) {
        text += kWords[random.uniform(0, static_cast<int>(sizeof kWords / sizeof *kWords))];
        text += ' ';
      }
      cv::putText(canvas(cv::Rect(px, py, pw, ph)), text, cv::Point(4, line - py), cv::FONT_HERSHEY_SIMPLEX, scale,
                  cv::Scalar::all(random.uniform(0.05, 0.25)), scale > 1.2 ? 2 : 1, cv::LINE_AA);
    }
  }
  // Sensor noise, about two 8-bit levels.
  {
    cv::Mat noise(canvas.size(), CV_32FC3);
    random.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(2.0 / 255));
    canvas += noise;
  }
  cv::Mat out;
  canvas.convertTo(out, depth == CV_8U ? CV_8UC3 : CV_16UC3, depth == CV_8U ? 255.0 : 65535.0);
  return out;
}

}  // namespace bench
