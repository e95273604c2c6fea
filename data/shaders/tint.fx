// The sprite's frame times its colour and alpha. The post pass draws the
// finished world picture through this effect too.
param texture color_tex
param float red = 1 vertex
param float green = 1 vertex
param float blue = 1 vertex
param float alpha = 1 vertex
@fragment
void main() {
    fragColor = texture(color_tex, uv) * vec4(red, green, blue, alpha);
}
