/* Software OpenGL reference for the software rasterizer fill rate: the same full-screen work as
 * bench_softdrv_raster's FillScreen/textured_lightmapped_fast, drawn
 * with OpenGL ES 3 through EGL (surfaceless, no window) into a 640x480 FBO,
 * meant for Mesa's llvmpipe.
 *
 * The scene: a floor in perspective covering the screen, 32x32-pixel cells of
 * two triangles each (600 triangles per coverage), vertex depth z = 2 + 6 *
 * (1 - y/480), texture coordinates u = 1.5 x, v = 40 z in texels of a 64x64
 * RGBA8 texture (nearest, repeat), lightmap coordinates u/16, v/16 in texels
 * of a 64x64 RGB8 lightmap (bilinear, clamped, texel centres at whole
 * numbers). Fragment = texel * lightmap. Perspective-correct (w = z). Depth
 * test GL_LEQUAL with depth writes, so every layer passes and is shaded.
 *
 * A frame: clear colour and depth, draw the screen LAYERS times, glFinish.
 * Reports Mpixel/s = LAYERS * 640 * 480 * frames / seconds (shaded pixels),
 * by wall time and by the process's CPU time (all threads).
 *
 *   gl_fill [LAYERS=8] [SECONDS=2] [DEPTHBITS=32f|24]
 *
 * Run: EGL_PLATFORM=surfaceless GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=1 \
 *        taskset -c 3 ./gl_fill 8 2
 */
#define GL_GLEXT_PROTOTYPES
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define W 640
#define H 480
#define CELL 32

static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

static double cpu(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

static void die(const char *what)
{
    fprintf(stderr, "gl_fill: %s (egl 0x%x gl 0x%x)\n", what, eglGetError(), glGetError());
    exit(1);
}

/* Same generator as std::mt19937 is not needed: any fixed random texels. */
static uint32_t rng_state = 7;
static uint32_t rnd(void)
{
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 17;
    rng_state ^= rng_state << 5;
    return rng_state;
}

static GLuint compile(GLenum type, const char *src)
{
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, NULL);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, NULL, log);
        fprintf(stderr, "%s\n", log);
        die("shader");
    }
    return s;
}

static const char *vs =
    "#version 300 es\n"
    "layout(location=0) in vec3 pos;\n"  /* screen x, y (pixels), depth z */
    "layout(location=1) in vec2 uv;\n"   /* texels of level 0 */
    "out vec2 tuv; out vec2 luv;\n"
    "void main(){\n"
    "  float z = pos.z;\n"
    "  vec2 ndc = vec2(pos.x / 320.0 - 1.0, 1.0 - pos.y / 240.0);\n"
    "  float dz = 1.0 - 2.0 / z;\n"        /* monotone in z, inside -1..1 */
    "  gl_Position = vec4(ndc * z, dz * z, z);\n"
    "  tuv = uv / 64.0;\n"
    "  luv = (uv / 16.0 + 0.5) / 64.0;\n"
    "}\n";

static const char *fs =
    "#version 300 es\n"
    "precision mediump float;\n"
    "uniform sampler2D tex; uniform sampler2D lm;\n"
    "in vec2 tuv; in vec2 luv; out vec4 color;\n"
    "void main(){ color = texture(tex, tuv) * texture(lm, luv); }\n";

int main(int argc, char **argv)
{
    const int layers = argc > 1 ? atoi(argv[1]) : 8;
    const double seconds = argc > 2 ? atof(argv[2]) : 2.0;
    const int depth24 = argc > 3 && strcmp(argv[3], "24") == 0;

    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
        (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    EGLDisplay dpy = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL)
                                        : eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, NULL, NULL))
        die("eglInitialize");
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint cfgAttr[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig cfg;
    EGLint n = 0;
    if (!eglChooseConfig(dpy, cfgAttr, &cfg, 1, &n) || n < 1)
        die("eglChooseConfig");
    const EGLint ctxAttr[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, ctxAttr);
    if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx))
        die("context");
    fprintf(stderr, "renderer: %s | %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));

    GLuint fbo, rb[2];
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, W, H);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, depth24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT32F, W, H);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        die("fbo");
    glViewport(0, 0, W, H);

    /* Textures: 64x64 RGBA8 texels (nearest, repeat), 64x64 RGB8 lightmap
     * with values 96..255 (bilinear, clamp to edge). */
    static uint32_t texels[64 * 64];
    static uint8_t light[64 * 64 * 3];
    for (int i = 0; i < 64 * 64; ++i)
        texels[i] = 0xFF000000u | (rnd() & 0xFFFFFF);
    for (int i = 0; i < 64 * 64 * 3; ++i)
        light[i] = (uint8_t)(96 + rnd() % 160);
    GLuint tex[2];
    glGenTextures(2, tex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, tex[1]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, light);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    GLuint prog = glCreateProgram();
    glAttachShader(prog, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(prog, compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(prog);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok)
        die("link");
    glUseProgram(prog);
    glUniform1i(glGetUniformLocation(prog, "tex"), 0);
    glUniform1i(glGetUniformLocation(prog, "lm"), 1);

    /* The floor: the same vertices as the project's FillScreen. */
    float *v = malloc(sizeof(float) * 5 * 6 * (W / CELL + 1) * (H / CELL + 1));
    int nv = 0;
#define VERT(X, Y)                                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        const float vx = (X), vy = (Y), vz = 2.0f + 6.0f * (1.0f - vy / H);                                            \
        float *p = v + 5 * nv++;                                                                                       \
        p[0] = vx, p[1] = vy, p[2] = vz, p[3] = vx * 1.5f, p[4] = vz * 40.0f;                                          \
    } while (0)
    for (int y = 0; y < H; y += CELL)
        for (int x = 0; x < W; x += CELL)
        {
            const float x0 = (float)x, y0 = (float)y;
            const float x1 = fminf(x0 + CELL, W), y1 = fminf(y0 + CELL, H);
            VERT(x0, y0); VERT(x1, y0); VERT(x1, y1);
            VERT(x0, y0); VERT(x1, y1); VERT(x0, y1);
        }
    GLuint vbo, vao;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(float) * 5 * nv, v, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, (void *)0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, (void *)12);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1.0f);

    /* Warm-up (shader compile happens lazily in llvmpipe). */
    for (int f = 0; f < 3; ++f)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int l = 0; l < layers; ++l)
            glDrawArrays(GL_TRIANGLES, 0, nv);
        glFinish();
    }
    long frames = 0;
    const double c0 = cpu();
    const double t0 = now();
    double t = t0;
    while (t - t0 < seconds)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int l = 0; l < layers; ++l)
            glDrawArrays(GL_TRIANGLES, 0, nv);
        glFinish();
        ++frames;
        t = now();
    }
    const double dt = t - t0;
    const double dc = cpu() - c0;
    /* Check the picture: every pixel drawn (non-black) at the end. */
    static uint8_t px[W * H * 4];
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px);
    long black = 0;
    for (int i = 0; i < W * H; ++i)
        black += px[4 * i] == 0 && px[4 * i + 1] == 0 && px[4 * i + 2] == 0;
    if (glGetError() != GL_NO_ERROR)
        die("gl error");
    printf("gl_fill: layers=%d tris/frame=%d frames=%ld %.3f ms/frame %.1f Mpixel/s (%.1f ns/pixel) "
           "cpu %.1f Mpixel/s black_pixels=%ld depth=%s LP_NUM_THREADS=%s\n",
           layers, layers * nv / 3, frames, dt * 1e3 / frames, (double)layers * W * H * frames / dt * 1e-6,
           dt * 1e9 / ((double)layers * W * H * frames), (double)layers * W * H * frames / dc * 1e-6, black, depth24 ? "24" : "32f",
           getenv("LP_NUM_THREADS") ? getenv("LP_NUM_THREADS") : "(unset)");
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(dpy, ctx);
    eglTerminate(dpy);
    return 0;
}
