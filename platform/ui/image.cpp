/*
 * Image draws its named texture over its rectangle, or a plain rectangle when the name is empty;
 * Panel replaces only that plain case with a rounded one.
 */
#include "platform/ui/image.h"

#include "platform/ui/render_context.h"

namespace hokm::ui {

void Image::Draw(RenderContext& context, const Affine& world, float alpha) {
  if (imageName.empty())
    context.DrawRect(world, Rect(), color, alpha);
  else
    context.DrawTexture(context.Image(imageName), world, Rect(), color, alpha);
}

void Panel::Draw(RenderContext& context, const Affine& world, float alpha) {
  if (!imageName.empty()) return Image::Draw(context, world, alpha);
  context.DrawRoundedRect(world, Rect(), radius, color, alpha);
}

}  // namespace hokm::ui
