"""An OpenGL drawing area that needs no display, and its pixels as a PNG."""
import ctypes
import struct
import zlib

EGL_PLATFORM_SURFACELESS_MESA = 0x31DD
EGL_OPENGL_API = 0x30A2
EGL_ALPHA_SIZE, EGL_BLUE_SIZE, EGL_GREEN_SIZE, EGL_RED_SIZE = 0x3021, 0x3022, 0x3023, 0x3024
EGL_SURFACE_TYPE, EGL_PBUFFER_BIT = 0x3033, 0x1
EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT = 0x3040, 0x8
EGL_HEIGHT, EGL_WIDTH, EGL_NONE = 0x3056, 0x3057, 0x3038
GL_PACK_ALIGNMENT, GL_RGB, GL_UNSIGNED_BYTE = 0x0D05, 0x1907, 0x1401


class _Handle(ctypes.c_void_p):
    """A pointer that ctypes passes on whole, instead of turning it into an int."""


def _attributes(*pairs):
    values = [value for pair in pairs for value in pair] + [EGL_NONE]
    return (ctypes.c_int * len(values))(*values)


def _png_chunk(kind, data):
    checksum = zlib.crc32(kind + data) & 0xFFFFFFFF
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', checksum)


class Canvas(object):
    """An off-screen context, current on the thread that made it until it is closed. `gl` is OpenGL itself."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.gl = ctypes.CDLL('libGL.so.1')
        self._egl = ctypes.CDLL('libEGL.so.1')

        self._display = self._create('eglGetPlatformDisplay', EGL_PLATFORM_SURFACELESS_MESA, None, None)
        self._check('eglInitialize', self._display, None, None)
        self._check('eglBindAPI', EGL_OPENGL_API)
        config = _Handle()
        wanted = _attributes((EGL_SURFACE_TYPE, EGL_PBUFFER_BIT), (EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT),
                             (EGL_RED_SIZE, 8), (EGL_GREEN_SIZE, 8), (EGL_BLUE_SIZE, 8), (EGL_ALPHA_SIZE, 8))
        self._check('eglChooseConfig', self._display, wanted, ctypes.byref(config), 1,
                    ctypes.byref(ctypes.c_int()))
        self._surface = self._create('eglCreatePbufferSurface', self._display, config,
                                   _attributes((EGL_WIDTH, width), (EGL_HEIGHT, height)))
        self._context = self._create('eglCreateContext', self._display, config, None, None)
        self._check('eglMakeCurrent', self._display, self._surface, self._surface, self._context)

    def _check(self, name, *args):
        """Calls an EGL function whose result is null or false when it fails."""
        result = getattr(self._egl, name)(*args)
        if not result:
            raise RuntimeError('%s failed with EGL error %#x' % (name, self._egl.eglGetError()))
        return result

    def _create(self, name, *args):
        """The same for one that returns a handle."""
        getattr(self._egl, name).restype = _Handle
        return self._check(name, *args)

    def close(self):
        self._check('eglMakeCurrent', self._display, None, None, None)
        self._check('eglDestroyContext', self._display, self._context)
        self._check('eglDestroySurface', self._display, self._surface)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def rows(self):
        """The picture from top to bottom, each row a string of red, green and blue bytes."""
        stride = 3 * self.width
        pixels = ctypes.create_string_buffer(stride * self.height)
        self.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1)
        self.gl.glReadPixels(0, 0, self.width, self.height, GL_RGB, GL_UNSIGNED_BYTE, pixels)
        return [pixels[row * stride:(row + 1) * stride] for row in reversed(range(self.height))]

    def save_png(self, path):
        header = struct.pack('>IIBBBBB', self.width, self.height, 8, 2, 0, 0, 0)  # 8-bit RGB
        image = zlib.compress(''.join('\0' + row for row in self.rows()), 9)
        with open(path, 'wb') as png:
            png.write('\x89PNG\r\n\x1a\n')
            for kind, data in ('IHDR', header), ('IDAT', image), ('IEND', ''):
                png.write(_png_chunk(kind, data))
