// The frame's silhouette in one flat colour: drawn enlarged behind a sprite,
// it outlines the object under the mouse.
param texture color_tex
param float red = 1 vertex
param float green = 0 vertex
param float blue = 0 vertex
param float alpha = 1 vertex
@fragment
void main() {
    fragColor = vec4(red, green, blue, alpha * texture(color_tex, uv).a);
}
