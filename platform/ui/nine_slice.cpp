/*
 * Cuts an image into a grid of three rows and three columns and draws each piece over the matching
 * part of the node. Source cuts sit at the border widths in file pixels, destination cuts at the
 * same widths times a scale.
 */
#include "platform/ui/nine_slice.h"

#include <algorithm>

#include "platform/ui/render_context.h"

namespace hokm::ui {

void NineSlice::Draw(RenderContext& context, const Affine& world, float alpha) {
  SDL_Texture* texture = context.Image(imageName);
  if (!texture) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  const LocalRect r = Rect();
  // Source columns and rows in pixels, destination ones in units; a node smaller than its
  // frame shrinks the frame rather than turning the middle inside out.
  const int sx[] = {0, static_cast<int>(border.left), tw - static_cast<int>(border.right), tw};
  const int sy[] = {0, static_cast<int>(border.top), th - static_cast<int>(border.bottom), th};
  // The tighter axis sets one factor for both: at borderScale 1, borders of 20 and 20 in a node 30
  // wide give 0.75, so each side takes 15 units and the empty middle is skipped.
  const float fit =
      std::min({1.0f, r.w / std::max(1.0f, (border.left + border.right) * borderScale),
                r.h / std::max(1.0f, (border.top + border.bottom) * borderScale)});
  const float k = borderScale * fit;
  const float dx[] = {r.x, r.x + border.left * k, r.x + r.w - border.right * k, r.x + r.w};
  const float dy[] = {r.y, r.y + border.top * k, r.y + r.h - border.bottom * k, r.y + r.h};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const SDL_Rect source{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      const LocalRect part{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      if (source.w <= 0 || source.h <= 0 || part.w <= 0 || part.h <= 0) continue;
      context.DrawTexture(texture, world, part, color, alpha, &source);
    }
}

}  // namespace hokm::ui
