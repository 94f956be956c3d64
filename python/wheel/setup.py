"""The package carries a compiled module that the build made already: the wheel
is tagged for the interpreter and the machine (cp311-cp311-linux_x86_64), not as
pure Python."""

from setuptools import setup
from setuptools.dist import Distribution


class CompiledDistribution(Distribution):
    def has_ext_modules(self):
        return True


setup(distclass=CompiledDistribution)
