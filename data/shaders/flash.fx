// A flat translucent wash in the given colour (no texture).
param float red = 1 vertex
param float green = 1 vertex
param float blue = 1 vertex
param float alpha = 0.5 vertex
@fragment
void main() {
    fragColor = vec4(red, green, blue, alpha);
}
